// GuardAdStep: how a step of the ad layer gives up. The step runs; when it throws a standard
// exception, the fixed line the system writes for that step goes to the log as an error ("Ads
// Not Initialized" unless the step has its own) and what was thrown goes to the run's trace only,
// as {"event": "ad_step_failed", "step", "line", "error"}: the log keeps exactly the lines the
// game has always written, and a run's trace still says why a step gave up. Anything else thrown
// is not the step's to swallow and passes on.
//
// Every ad-layer step that "logs the fixed line and gives up" uses it, in the splash, the
// mediation, the house ads and the menus alike:
//
//   adsdk::GuardAdStep("loadstart_upads", [&] { ... });
//   adsdk::GuardAdStep("Awake", "XML Not Loaded", [&] { ... });
//   if (!adsdk::GuardAdStep("Temp_atbackend_GetAddPackage", [&] { ... })) co_return;
//
// The step name is the method (or routine) the step belongs to, as the system names it.
#pragma once

#include <exception>
#include <string_view>
#include <utility>

namespace adsdk {

inline constexpr std::string_view kAdsNotInitialized = "Ads Not Initialized";

// The failure of one step: line to the log as an error, what was thrown to the trace.
void ReportAdStepFailure(std::string_view step, std::string_view line, const std::exception& error);

// Runs step; true when it completed, false when it threw and the failure was reported.
template <typename Step>
bool GuardAdStep(std::string_view name, std::string_view line, Step&& step) {
  try {
    std::forward<Step>(step)();
    return true;
  } catch (const std::exception& error) {
    ReportAdStepFailure(name, line, error);
    return false;
  }
}

template <typename Step>
bool GuardAdStep(std::string_view name, Step&& step) {
  return GuardAdStep(name, kAdsNotInitialized, std::forward<Step>(step));
}

}  // namespace adsdk
