// AdPacing: how often full-screen ads may come, as the operator sets it in the configuration
// documents (AdIDs' full-screen interval, first delay and session cap). Every full-screen
// placement of the mediation manager (the screens' interstitials and the splash's) asks first;
// inside the interval, before the first delay or past the cap it logs one line and shows
// nothing, and the screen goes on as when no network has an ad. A network interstitial or a house
// ad that goes on screen counts as a show. Rewarded videos are never paced and never counted.
// Time is unscaled time since the launch, so paused screens count as play.
#pragma once

#include <limits>
#include <optional>
#include <string_view>

namespace mediation {

class AdPacing {
 public:
  struct State {
    double lastShow = -std::numeric_limits<double>::infinity();
    int shows = 0;
  };
  static State state;

  // True when a full-screen ad may be shown now; otherwise logs "Ad pacing: <placement> shows
  // nothing, ..." with the reason and the time to the next allowed ad.
  [[nodiscard]] static bool Allows(std::string_view placement);
  // A full-screen ad went on screen.
  static void Shown();
  // Seconds until a full-screen ad may come (0: now), none once the session cap is reached.
  [[nodiscard]] static std::optional<double> SecondsToNext();
  // Whether the configuration paces at all (any of the three values set).
  [[nodiscard]] static bool Paced();
};

inline AdPacing::State AdPacing::state;

}  // namespace mediation
