/*
 * Calls one of the manager's interstitial placements after a configured delay. AdCalling::showAd
 * reaches the helper through the static AdCallingHelper_ins, so Start must have run first; ShowAd
 * then starts a coroutine that reads the delay, waits and picks the placement. HideBigBanner is a
 * separate path that shares only the static state.
 */
#include "mediation/ad_calling_helper.hpp"

#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "adsdk/ad_ids.hpp"
#include "adsdk/ad_step_guard.hpp"
#include "engine/core/registry.hpp"
#include "engine/platform/log.hpp"
#include "mediation/ads_manager_main_menu.hpp"
#include "services/report_event.hpp"

ROBOCITY_REGISTER(AdCallingHelper, t) {
  t.Method("HideBigBanner", &AdCallingHelper::HideBigBanner);
}

namespace {

using AdType = AdCallingHelper::AdType;

// The configured delay: a decimal number of seconds, blanks around it allowed. Anything else,
// a negative number or one that is not finite is no delay at all.
std::optional<double> ParseDelay(const std::optional<std::string>& value) {
  if (!value) return std::nullopt;
  std::string_view text = *value;
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  double seconds = 0.0;
  // from_chars reports where it stopped, and that must be the end of the trimmed text: " 2.5 "
  // gives 2.5, while "5s" is refused. It also reads "inf" and "nan", hence the isfinite test.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
  if (text.empty() || error != std::errc{} || end != text.data() + text.size() ||
      !std::isfinite(seconds) || seconds < 0.0) {
    return std::nullopt;
  }
  return seconds;
}

}  // namespace

void AdCallingHelper::Start() {
  // If several helpers start, the last one is the one showAd uses.
  state.AdCallingHelper_ins = this;
}

void AdCallingHelper::ShowAd(AdType order) {
  adsdk::GuardAdStep("ShowAd", [&] {
    engine::Debug::Log("*************ShowAd**************");
    // The coroutine keeps its own copy of order, so the value outlives this call.
    StartCoroutine(ShowAdAfterDelay(order), "ShowAdAfterDelay");
  });
}

engine::Routine AdCallingHelper::ShowAdAfterDelay(AdType order) {
  engine::Debug::Log("*************AdCalled**************");
  // Copied before the wait: a changed AdDelayValue counts from the next call, not for a wait
  // already running.
  const std::optional<std::string> value = OrvAdSdk::AdIDs::state.AdDelayValue;
  const std::optional<double> delay = ParseDelay(value);
  // A missing or malformed delay is not the same as "0": zero goes on to the ad, while no value
  // ends here before the event is reported.
  if (!delay) {
    engine::Debug::LogError("AdDelayValue \"" + value.value_or("") +
                            "\" is not a number of seconds; no ad is called");
    co_return;
  }
  co_await engine::WaitForSecondsRealtime{static_cast<float>(*delay)};
  engine::Debug::Log("*************Ad Wait Completed**************");
  services::ReportEvent("Direct Ad Calling Without Mopub");
  engine::Debug::Log(std::string("*************Load_Instertitial from Helper  ") +
                     AdsMainManagerController::AdTypeName(order) + "  **************");
  // Looked up after the wait, so it is the manager current at that moment, not the one at the time
  // of the request.
  AdsMainManagerController& manager = *AdsMainManagerController::state.instance;
  switch (order) {
    case AdType::EXIT:
      manager.Load_Instertitial();
      break;
    case AdType::SELECTION:
      manager.Load_Instertitial_Selection_Ad();
      break;
    case AdType::GP:
      manager.Load_Instertitial_GP_Ad();
      break;
  }
}

void AdCallingHelper::HideBigBanner() {
  const bool hidden = adsdk::GuardAdStep("HideBigBanner", [] {
    if (AdsManagerMainMenu::state.big_bannerView) {
      AdsManagerMainMenu::state.instance->hide_Big_banner();
    }
  });
  // PanelActivate keeps its value when the guard returns false.
  if (hidden) state.PanelActivate = false;
}

void AdCalling::showAd(AdCallingHelper::AdType order) {
  adsdk::GuardAdStep("showAd", [&] {
    services::ReportEvent("Direct Ad Calling Without Mopub");
    AdCallingHelper::state.AdCallingHelper_ins->ShowAd(order);
  });
}
