// AdsManagerMainMenu: the AdMob adapter on the ad-manager object. It owns the normal banner (the
// mediated screen banner), the smart banner (the game-play screen's), the big banner (a medium
// rectangle for the native panel), the interstitial and the shared rewarded video, keeps the
// loaded flags the mediation manager reads, and reacts to the SDK's events. Every request is
// gated by the configuration's "AdmobFill" switch.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/core/ref.hpp"
#include "sdk/admob/mobile_ads.hpp"

class AdsManagerMainMenu : public engine::Behaviour {
 public:
  struct State {
    engine::Ref<AdsManagerMainMenu> instance;
    std::unique_ptr<sdk::admob::BannerView> nml_bannerView;
    std::unique_ptr<sdk::admob::BannerView> bannerView;
    std::unique_ptr<sdk::admob::BannerView> big_bannerView;
    std::unique_ptr<sdk::admob::InterstitialAd> InterstitialView;
    sdk::admob::RewardBasedVideoAd* rewardBasedVideo = nullptr;
    // A big banner is meant to be on screen; read and cleared by screens and the native panel.
    bool IsBigBannerShowing = false;
  };
  static State& state;

  bool checknormalbanner = false;
  bool checksmartbanner = false;
  bool checkbigbanner = false;
  bool is_admobban_show = false;
  bool check_interestitialAdmob = false;
  bool check_VideoAdmob = false;
  // Stage of the interstitial identifier chain.
  bool check1 = false;
  bool check2 = false;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void request_normal_banner();
  void show_normal_banner();
  void hide_normal_banner();

  void request_smart_banner();
  void showsmartbanner();
  void hidebanner();

  void request_Big_banner(std::string bannerKey);
  void show_Big_banner();
  void hide_Big_banner();

  void request_interestitial();
  void show_interestitial();
  void Request_AdmobInterestitial();

  void request_rewardvideo();
  void showrewardvideo();
  [[nodiscard]] bool getisrewardvideoavailable();

  // SDK event handlers.
  void Normal_HandleAdLoaded();
  void Normal_HandleAdFailedToLoad(const std::string& message);
  void Normal_HandleAdClosed();
  void Normal_HandleAdLeftApplication();
  void HandleAdLoaded();
  void HandleAdFailedToLoad(const std::string& message);
  void HandleAdClosed();
  void HandleAdLeftApplication();
  void BigHandleAdLoaded();
  void BigHandleAdFailedToLoad(const std::string& message);
  void BigHandleAdClosed();
  void BigHandleAdLeftApplication();
  void Interstitial_HandleAdLoaded();
  void Interstitial_HandleAdFailedToLoad(const std::string& message);
  void Interstitial_HandleAdOpened();
  void Interstitial_HandleAdClosed();
  void Interstitial_HandleAdLeftApplication();
  void RewardBasedVideo_OnAdLoaded();
  void RewardBasedVideo_OnAdFailedToLoad(const std::string& message);
  void RewardBasedVideo_OnAdOpening();
  void RewardBasedVideo_OnAdRewarded(const sdk::admob::Reward& reward);

 private:
  // Subscribes the handlers of the shared rewarded-video object, once per adapter.
  void AttachRewardedHandlers();

  // The interstitial shown last is on screen and has not closed yet.
  bool interstitialOnScreen_ = false;
  // Subscriptions on the shared rewarded-video object, dropped when the adapter goes.
  std::vector<int> rewardedSubscriptions_;
  sdk::admob::RewardBasedVideoAd* subscribedVideo_ = nullptr;
};

// Never destroyed: the ads it owns record their end in the ad journal, which is gone by the time
// the process exits. A reset still ends them while everything is alive.
inline AdsManagerMainMenu::State& AdsManagerMainMenu::state = *new AdsManagerMainMenu::State();
