/*
 * Loads rewarded videos through a three-identifier chain and passes completion on to the manager.
 * The failure callback moves check1 and check2 forward, and LoadRewardedVideo resets them. A load
 * asked for while a video is open is only noted in loadAfterClose_, and the close callback carries
 * it out, so the open video keeps the object that reports its reward and close.
 */
#include "mediation/ads_fb_reward_video_controller.hpp"

#include "adsdk/ad_step_guard.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/platform/log.hpp"
#include "mediation/ad_consent.hpp"
#include "mediation/ads_main_manager_controller.hpp"
#include "mediation/audience_identifier_chain.hpp"

ROBOCITY_REGISTER(AdsFB_RewardVideoController, t) {
  t.Method("LoadRewardedVideo", &AdsFB_RewardVideoController::LoadRewardedVideo)
      .Method("ShowRewardedVideo", &AdsFB_RewardVideoController::ShowRewardedVideo);
}

void AdsFB_RewardVideoController::Awake() {
  state.instance = this;
  engine::Object::DontDestroyOnLoad(gameObject());
}

void AdsFB_RewardVideoController::Start() {
  isLoaded = false;
  check1 = false;
  check2 = false;
  loadrewardedvideo();
}

void AdsFB_RewardVideoController::OnDestroy() {
  if (rewardedVideoAd) rewardedVideoAd->Dispose();
  rewardedVideoAd.reset();
}

void AdsFB_RewardVideoController::LoadRewardedVideo() {
  adsdk::GuardAdStep("LoadRewardedVideo", [&] {
    // The stage is reset even while a video is on screen, so a load held back until the close also
    // starts from the first identifier.
    check1 = false;
    check2 = false;
    loadrewardedvideo();
  });
}

void AdsFB_RewardVideoController::loadrewardedvideo() {
  adsdk::GuardAdStep("loadrewardedvideo", [&] {
    // The video on screen keeps its object until it closes (its reward and close come from it).
    if (onScreen_) {
      loadAfterClose_ = true;
      return;
    }
    interID = mediation::PickIdentifier(mediation::kRewardedVideo, check1, check2);
    // The new object takes the place of the previous one, whose answers are no longer wanted.
    auto video = std::make_unique<sdk::audience::RewardedVideoAd>(interID);
    video->Register(gameObject());
    video->RewardedVideoAdDidLoad = [this] {
      engine::Debug::Log("RewardedVideo ad loaded.");
      isLoaded = true;
    };
    video->RewardedVideoAdDidFailWithError = [this](const std::string& error) {
      engine::Debug::Log("RewardedVideo ad failed to load with error: " + error);
      isLoaded = false;
      // Failures one and two each set a flag and try the next identifier; after the third both are
      // set and nothing more is requested until the chain is restarted.
      if (!check1) {
        check1 = true;
        loadrewardedvideo();
      } else if (!check2) {
        check2 = true;
        loadrewardedvideo();
      }
    };
    video->RewardedVideoAdWillLogImpression = [] {
      engine::Debug::Log("RewardedVideo ad logged impression.");
    };
    video->RewardedVideoAdDidClick = [] { engine::Debug::Log("RewardedVideo ad clicked."); };
    video->RewardedVideoAdComplete = [] {
      // give_Reward raises the manager's event and then requests another video. With isLoaded
      // cleared by the show, that request comes back to LoadRewardedVideo and, if this video is
      // still open, waits for its close.
      AdsMainManagerController::state.instance->give_Reward();
      engine::Debug::Log("RewardedVideo ad complete");
    };
    video->RewardedVideoAdDidClose = [this] {
      engine::Debug::Log("RewardedVideo ad Close");
      onScreen_ = false;
      if (loadAfterClose_) {
        loadAfterClose_ = false;
        loadrewardedvideo();
      }
    };
    rewardedVideoAd = std::move(video);
    mediation::ApplyConsent();
    rewardedVideoAd->LoadAd();
  });
}

void AdsFB_RewardVideoController::ShowRewardedVideo() {
  adsdk::GuardAdStep("ShowRewardedVideo", [&] {
    if (isLoaded) {
      onScreen_ = rewardedVideoAd->Show();
      // The flag drops whether or not the video opened, so the next call goes on to the load
      // below.
      isLoaded = false;
      return;
    }
    check1 = false;
    check2 = false;
    loadrewardedvideo();
  });
}
