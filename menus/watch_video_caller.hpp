// WatchVideoCaller: the watch-video button. It asks the ad manager for a rewarded video and counts
// 100 for every video watched to its reward while the screen is up.
#pragma once

#include "engine/core/behaviour.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/ref.hpp"
#include "mediation/ads_main_manager_controller.hpp"

class WatchVideoCaller : public engine::Behaviour {
 public:
  static constexpr int kRewardPerVideo = 100;

  engine::Ref<engine::GameObject> cointext;
  int rewardamount = 0;

  void OnDestroy() override;

  void showvideo();
  void increasetext(const engine::Object* sender, const ManagerEvent::Args& args);

 private:
  int subscription_ = 0;
};
