// UnityBanner: loads and shows the Unity Ads "banner" placement, and tells the mediation manager
// when it is on screen (`is_unitybanner`).
#pragma once

#include "engine/core/behaviour.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/routine.hpp"

class UnityBanner : public engine::Behaviour {
 public:
  struct State {
    engine::Ref<UnityBanner> BannerAds_ins;
  };
  static State state;

  // The banner is meant to be on screen.
  bool unitybannershow = false;

  void Start() override;

  void LoadBanner();
  void ShowUnityBanner();
  void HideBanner();
  void OnLoad();
  void OnLoadError(const std::string& message);
  void OnBannerShow();
  void OnBannerHide();

 private:
  engine::Routine ShowWhenReady();
};

inline UnityBanner::State UnityBanner::state;
