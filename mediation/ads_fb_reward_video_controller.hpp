// AdsFB_RewardVideoController: the Audience Network rewarded-video adapter on the ad-manager
// object. It loads from the rewarded chain of three placement identifiers, moving on whenever a
// load fails, and hands a completed video's reward to the mediation manager.
#pragma once

#include <memory>
#include <string>

#include "engine/core/behaviour.hpp"
#include "engine/core/ref.hpp"
#include "sdk/audience/audience_network.hpp"

class AdsFB_RewardVideoController : public engine::Behaviour {
 public:
  struct State {
    engine::Ref<AdsFB_RewardVideoController> instance;
  };
  static State state;

  std::unique_ptr<sdk::audience::RewardedVideoAd> rewardedVideoAd;
  bool isLoaded = false;
  bool check1 = false;
  bool check2 = false;
  std::string interID;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // Restarts the identifier chain and loads a video.
  void LoadRewardedVideo();
  // Loads at the current stage of the chain.
  void loadrewardedvideo();
  void ShowRewardedVideo();

  // The video shown last is on screen and has not closed yet.
  [[nodiscard]] bool onScreen() const { return onScreen_; }

 private:
  bool onScreen_ = false;
  // A load asked for while the video was on screen, made when it closes.
  bool loadAfterClose_ = false;
};

inline AdsFB_RewardVideoController::State AdsFB_RewardVideoController::state;
