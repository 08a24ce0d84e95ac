#include "menus/watch_video_caller.hpp"

#include "adsdk/ad_step_guard.hpp"
#include "engine/core/registry.hpp"
#include "engine/io/player_prefs.hpp"
#include "kits/daily_rewards/daily_rewards_panel.hpp"

ROBOCITY_REGISTER(WatchVideoCaller, t) {
  t.Field("cointext", &WatchVideoCaller::cointext);
  t.Field("rewardamount", &WatchVideoCaller::rewardamount);
  t.Method("showvideo", &WatchVideoCaller::showvideo);
}

void WatchVideoCaller::showvideo() {
  AdsMainManagerController::removeall_rewardevent();
  subscription_ = AdsMainManagerController::state.videocomplete.Add(
      [this](const engine::Object* sender, const ManagerEvent::Args& args) {
        increasetext(sender, args);
      });
  adsdk::GuardAdStep("loadReward_VideoAd",
                     [] { AdsMainManagerController::state.instance->loadReward_VideoAd(); });
}

void WatchVideoCaller::increasetext(const engine::Object*, const ManagerEvent::Args&) {
  rewardamount += kRewardPerVideo;
  engine::PlayerPrefs::SetInt("TotalEarning", rewardamount);
  // "TotalEarning" restarts with every screen; the coins the player keeps build up in the balance.
  kits::DailyRewardsPanel::AddCoins(kRewardPerVideo);
}

// A reward arriving after the menu is gone has no counter to add to.
void WatchVideoCaller::OnDestroy() {
  if (subscription_ != 0) AdsMainManagerController::state.videocomplete.Remove(subscription_);
}
