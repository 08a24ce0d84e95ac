// AdsUnityAdsController: the Unity Ads adapter on the ad-manager object. It initialises the
// service and shows its full-screen placements, "video" as an interstitial and "rewardedVideo"
// as a rewarded video, each once it is ready. Nothing here requests a load: the service fetches
// its placements itself.
#pragma once

#include <string>

#include "engine/core/behaviour.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/routine.hpp"
#include "sdk/unityads/advertisement.hpp"

class AdsUnityAdsController : public engine::Behaviour {
 public:
  struct State {
    engine::Ref<AdsUnityAdsController> instance;
  };
  static State state;

  void Awake() override;
  void Start() override;

  [[nodiscard]] bool is_unityadready();
  [[nodiscard]] bool is_unityrewardvideo_Available();
  void show_interestAd();
  void ShowRewardedAd();
  void HandleInterstitialResult(sdk::unityads::ShowResult result);
  void HandleRewardResult(sdk::unityads::ShowResult result);

  // The show-when-ready routines; the mediation manager may start the rewarded one itself.
  engine::Routine ShowWhenReady(std::string placement);
  engine::Routine WaitForAd(std::string placement);
};

inline AdsUnityAdsController::State AdsUnityAdsController::state;
