/*
 * Decides from the configured limits and the record of past shows whether a full-screen ad may
 * come now. Allows turns the wait from SecondsToNext into a yes or a logged refusal. Shown must
 * follow every counted show, since it alone moves the two values the wait is worked out from.
 */
#include "mediation/ad_pacing.hpp"

#include <algorithm>
#include <cstdio>
#include <string>

#include "adsdk/ad_ids.hpp"
#include "engine/core/time.hpp"
#include "engine/platform/log.hpp"

namespace mediation {
namespace {

using OrvAdSdk::AdIDs;

bool CapReached() {
  const int cap = AdIDs::state.FullScreenSessionCap;
  // A cap of zero or less means no limit.
  return cap > 0 && AdPacing::state.shows >= cap;
}

std::string Seconds(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f s", seconds);
  return text;
}

}  // namespace

bool AdPacing::Paced() {
  const AdIDs::State& ids = AdIDs::state;
  return ids.FullScreenIntervalSeconds > 0 || ids.FullScreenFirstDelaySeconds > 0 ||
         ids.FullScreenSessionCap > 0;
}

std::optional<double> AdPacing::SecondsToNext() {
  if (CapReached()) return std::nullopt;
  const AdIDs::State& ids = AdIDs::state;
  const double now = engine::Time::unscaledTime();
  // With a first delay of 30, an interval of 60 and a show at 40, next is max(30, 100) = 100, so
  // at 75 the wait is 25. Before any show lastShow is minus infinity and the first delay alone
  // decides.
  const double next =
      std::max(ids.FullScreenFirstDelaySeconds, state.lastShow + ids.FullScreenIntervalSeconds);
  // A hair of slack: a show due in this frame is not put off by rounding.
  return next - now > 1e-6 ? next - now : 0.0;
}

bool AdPacing::Allows(std::string_view placement) {
  const std::optional<double> wait = SecondsToNext();
  if (wait && *wait == 0.0) return true;
  std::string line = "Ad pacing: " + std::string(placement) + " shows nothing, ";
  if (!wait) {
    line += "the session's " + std::to_string(AdIDs::state.FullScreenSessionCap) +
            " full-screen ads have been shown";
  } else {
    line += "next full-screen ad in " + Seconds(*wait);
  }
  engine::Debug::Log(line);
  return false;
}

void AdPacing::Shown() {
  state.lastShow = engine::Time::unscaledTime();
  ++state.shows;
}

}  // namespace mediation
