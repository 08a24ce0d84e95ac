/*
 * Picks the main menu's opening panel and leads the player from one panel to the next. Start tries
 * the welcome panel, then the rating prompt, then the daily reward, and takes only the first that
 * applies. GetReward and the two rating buttons carry the chain on from there. The rating buttons
 * find the menu through the static Welcome_ins, which Start sets, so until then they have no menu
 * to lead on to.
 */
#include "menus/welcome_reward.hpp"

#include "adsdk/kestrova_ads.hpp"
#include "engine/core/registry.hpp"
#include "engine/io/player_prefs.hpp"
#include "engine/platform/log.hpp"
#include "services/a_game_utils.hpp"
#include "services/report_event.hpp"

using OrvAdSdk::KestrovaAds;

ROBOCITY_REGISTER(WelcomeReward, t) {
  t.Field("Welcome", &WelcomeReward::Welcome);
  t.Field("Rate", &WelcomeReward::Rate);
  t.Field("DailyRewardButton", &WelcomeReward::DailyRewardButton);
  t.Field("DailyRewardPanel", &WelcomeReward::DailyRewardPanel);
  t.Field("cointext", &WelcomeReward::cointext);
  t.Method("GetReward", &WelcomeReward::GetReward);
}

ROBOCITY_REGISTER(RateMe, t) {
  t.Field("RatePanel", &RateMe::RatePanel);
  t.Method("RateNow", &RateMe::RateNow);
  t.Method("RateLater", &RateMe::RateLater);
}

ROBOCITY_REGISTER(DailyRewardScript, t) {
  t.Field("DailyReward", &DailyRewardScript::DailyReward);
  t.Method("OnDailyRewardButtonClicked", &DailyRewardScript::OnDailyRewardButtonClicked);
}

namespace {

void Show(engine::Ref<engine::GameObject>& panel) {
  if (panel) panel->SetActive(true);
}

// Shows the rating prompt when the configuration asks for it and it has not been shown yet.
bool OfferRating(engine::Ref<engine::GameObject>& rate) {
  if (!KestrovaAds::state.RatePanelMainD || engine::PlayerPrefs::GetInt("RatePanal") != 0)
    return false;
  // Marked as used before it is shown, so a later call, from Start or GetReward, falls through to
  // the daily reward.
  engine::PlayerPrefs::SetInt("RatePanal", 1);
  Show(rate);
  return true;
}

void ShowDailyRewardOfLiveMenu() {
  if (auto* welcome = WelcomeReward::state.Welcome_ins.Get()) welcome->ShowDailyReward();
}

}  // namespace

void WelcomeReward::Start() {
  state.Welcome_ins = this;
  const auto& flags = KestrovaAds::state;
  // With all flags on and both marks at 0, this run shows the welcome panel, GetReward the rating
  // prompt and either rating button the daily reward; the next run goes straight to the daily
  // reward.
  if (flags.AD_WellcomeRewardFlag && engine::PlayerPrefs::GetInt("WellcomeReward") == 0) {
    engine::Debug::Log(" AD_WellcomeRewardFlag true");
    engine::PlayerPrefs::SetInt("WellcomeReward", 1);
    Show(Welcome);
  } else if (OfferRating(Rate)) {
  } else if (flags.AD_DailyRewardFlag) {
    engine::Debug::Log("Daily bonus");
    ShowDailyReward();
  }
}

void WelcomeReward::GetReward(int) {
  if (OfferRating(Rate)) {
    engine::Debug::Log("RatePanelMainD true");
  } else {
    ShowDailyReward();
  }
}

void WelcomeReward::ShowDailyReward() {
  if (!KestrovaAds::state.AD_DailyRewardFlag) return;
  Show(DailyRewardButton);
  Show(DailyRewardPanel);
}

void RateMe::RateNow() {
  services::ReportEvent("RateUs MainMenu");
  ShowDailyRewardOfLiveMenu();
  AGameUtils::rateUsLink();
}

void RateMe::RateLater() {
  ShowDailyRewardOfLiveMenu();
}

void DailyRewardScript::Start() {
  state.DailyReward_ins = this;
}

void DailyRewardScript::OnDailyRewardButtonClicked() {
  if (DailyReward) DailyReward->SetActive(true);
}
