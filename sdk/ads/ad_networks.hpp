// AdNetworks: what the three simulated ad networks share: the profile that decides what they do,
// their own random stream (derived from the run's seed unless a seed of their own is set, so a run
// is repeatable for a seed and the networks' draws do not shift with the game's), and the delivery
// of their callbacks, which arrive later, on the main thread, at the start of a frame, never inside
// the call that started them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "sdk/ads/ad_kinds.hpp"
#include "sdk/ads/ad_profile.hpp"

namespace sdk::ads {

// How one load ends, drawn from the profile.
struct LoadAnswer {
  bool filled = true;
  std::string error;  // the SDK's error text when not filled
  double latency = 0.0;
};

class AdNetworks {
 public:
  static void SetProfile(AdProfile profile);
  [[nodiscard]] static const AdProfile& profile();
  // Lays a fragment over the profile in use; throws ProfileError and changes nothing on a bad one.
  static void MergeProfile(const nlohmann::json& fragment, const std::string& origin);

  // Gives the networks a seed of their own (`--ad-seed`), which later run seeds do not change.
  static void Seed(std::uint64_t seed);
  // The seed of the networks' stream: their own, or the one derived from the run's seed.
  [[nodiscard]] static std::uint64_t seed();
  // A draw in [0, 1) from the networks' stream.
  [[nodiscard]] static double Draw();

  [[nodiscard]] static UnitBehaviour Behaviour(Network network, Format format,
                                               const std::string& unit);
  // Draws how a load of `unit` ends. An empty unit identifier is always an invalid request.
  [[nodiscard]] static LoadAnswer Answer(Network network, Format format, const std::string& unit);

  // Journals the request, draws its answer and delivers it after the drawn latency (journalled as
  // "fill" or "failure"), unless `alive` has expired by then.
  static void Load(Network network, Format format, const std::string& unit,
                   std::weak_ptr<void> alive, std::function<void()> filled,
                   std::function<void(const std::string& error)> failed);

  // Runs `call` at the start of the first frame that is at least `delay` seconds of unscaled time
  // away and after the current one; dropped when `alive` has expired by then.
  static void Later(double delay, std::weak_ptr<void> alive, std::function<void()> call);
  // Queued calls that have not run yet.
  [[nodiscard]] static std::size_t pending();

  // Default profile, the stream derived from the run's seed again, no queued calls, the journal
  // emptied, no ad on screen.
  static void Reset();
};

}  // namespace sdk::ads
