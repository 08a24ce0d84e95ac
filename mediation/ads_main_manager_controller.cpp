#include "mediation/ads_main_manager_controller.hpp"

#include <stdexcept>
#include <string>

#include "adsdk/ad_step_guard.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/platform/log.hpp"
#include "mediation/ads_fb_banner_controller.hpp"
#include "mediation/ads_fb_reward_video_controller.hpp"
#include "mediation/ads_manager_main_menu.hpp"
#include "mediation/ads_unity_ads_controller.hpp"
#include "services/report_event.hpp"

ROBOCITY_REGISTER(AdsMainManagerController, t) {
  t.Method("give_Reward", &AdsMainManagerController::give_Reward)
      .Method("hide_Banner", &AdsMainManagerController::hide_Banner)
      .Method("Load_Banner_Ad", &AdsMainManagerController::Load_Banner_Ad);
}

namespace {

const char* TrueFalse(bool value) {
  return value ? "True" : "False";
}

}  // namespace

int ManagerEvent::Add(Handler handler) {
  int id = nextId_++;
  handlers_.emplace(id, std::move(handler));
  return id;
}

void ManagerEvent::Remove(int id) {
  handlers_.erase(id);
}

void ManagerEvent::Clear() {
  handlers_.clear();
}

void ManagerEvent::Raise() const {
  // A copy: a subscriber may subscribe or unsubscribe.
  auto handlers = handlers_;
  for (auto& [id, handler] : handlers) {
    if (handler) handler(nullptr, Args{});
  }
}

void AdsMainManagerController::Awake() {
  state.instance = this;
  engine::Object::DontDestroyOnLoad(gameObject());
}

void AdsMainManagerController::Start() {
  is_admobbaner = false;
  is_facebookbaner = false;
  is_unitybanner = false;
  is_nativebanercheck = false;
}

void AdsMainManagerController::give_Reward() {
  adsdk::GuardAdStep("give_Reward", [&] {
    engine::Debug::Log("Manager Controller Give Reward.");
    services::ReportEvent("Video Reward");
    state.videocomplete.Raise();
    Request_RewardedVideoAd();
  });
}

void AdsMainManagerController::Request_RewardedVideoAd() {
  adsdk::GuardAdStep("Request_RewardedVideoAd", [&] {
    AdsFB_RewardVideoController& fb = *AdsFB_RewardVideoController::state.instance;
    AdsUnityAdsController& unity = *AdsUnityAdsController::state.instance;
    AdsManagerMainMenu& admob = *AdsManagerMainMenu::state.instance;
    const bool unityReady = unity.is_unityrewardvideo_Available();
    engine::Debug::Log(std::string("fb-") + TrueFalse(fb.isLoaded) + "Un-" + TrueFalse(unityReady) +
                       "Ad-" + TrueFalse(admob.check_VideoAdmob));
    if (fb.isLoaded) return;
    fb.LoadRewardedVideo();
    if (!unityReady && !admob.check_VideoAdmob) admob.request_rewardvideo();
  });
}

void AdsMainManagerController::hide_Banner() {
  adsdk::GuardAdStep("hide_Banner", [&] {
    AdsManagerMainMenu& admob = *AdsManagerMainMenu::state.instance;
    admob.hide_normal_banner();
    admob.hidebanner();
    if (is_facebookbaner && AdsFB_BannerController::state.instance->is_fb_bannershow) {
      AdsFB_BannerController::state.instance->DestroyBanner();
      AdsFB_BannerController::state.instance->loadbanner();
    }
  });
}

void AdsMainManagerController::removeall_rewardevent() {
  state.videocomplete.Clear();
}

void AdsMainManagerController::Load_Splash_Ad() {
  throw std::logic_error("the splash placement is not served yet");
}

void AdsMainManagerController::Load_Banner_Ad() {
  adsdk::GuardAdStep("Load_Banner_Ad", [] {
    throw std::logic_error("the screen banner placement is not served yet");
  });
}
