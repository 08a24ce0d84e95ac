#include "mediation/ads_main_manager_controller.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "adsdk/ad_step_guard.hpp"
#include "adsdk/kestrova_ads.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/data/scene_manager.hpp"
#include "engine/platform/log.hpp"
#include "mediation/ads_fb_banner_controller.hpp"
#include "mediation/ads_fb_interstitial_controller.hpp"
#include "mediation/ads_fb_reward_video_controller.hpp"
#include "mediation/ads_manager_main_menu.hpp"
#include "mediation/ads_unity_ads_controller.hpp"
#include "mediation/house_ad_hooks.hpp"
#include "mediation/unity_banner.hpp"
#include "services/report_event.hpp"

ROBOCITY_REGISTER(AdsMainManagerController, t) {
  t.Field("total_AdNetwork", &AdsMainManagerController::total_AdNetwork)
      .Field("total_attempt", &AdsMainManagerController::total_attempt)
      .Field("lasttotalattempt", &AdsMainManagerController::lasttotalattempt)
      .Method("Load_Instertitial_Selection_Ad",
              &AdsMainManagerController::Load_Instertitial_Selection_Ad)
      .Method("Load_Instertitial_GP_Ad", &AdsMainManagerController::Load_Instertitial_GP_Ad)
      .Method("Load_Instertitial", &AdsMainManagerController::Load_Instertitial)
      .Method("Load_Splash_Ad", &AdsMainManagerController::Load_Splash_Ad)
      .Method("Load_BuitinInstertitial_real",
              &AdsMainManagerController::Load_BuitinInstertitial_real)
      .Method("Load_Banner_Ad", &AdsMainManagerController::Load_Banner_Ad)
      .Method("hide_Banner", &AdsMainManagerController::hide_Banner)
      .Method("loadReward_VideoAd", &AdsMainManagerController::loadReward_VideoAd)
      .Method("give_Reward", &AdsMainManagerController::give_Reward);
}

namespace {

using OrvAdSdk::KestrovaAds;
using AdType = AdsMainManagerController::AdType;

const char* TrueFalse(bool value) {
  return value ? "True" : "False";
}

// Placement ids of the order table.
constexpr int kSelectionOrder = 0;
constexpr int kGameplayOrder = 1;
constexpr int kExitOrder = 2;
constexpr int kBannerOrder = 3;
constexpr int kRewardedOrder = 4;
constexpr int kNativeLoadingOrder = 5;
constexpr int kNativeSplashOrder = 6;
constexpr int kNativePanelOrder = 7;
constexpr int kSplashOrder = 8;

// Times round the order one interstitial call goes before it gives up.
constexpr int kOrderPasses = 3;

constexpr int kGifSceneIndex = 2;
constexpr int kPictureSceneIndex = 3;

// The step each rotation position takes; positions past the table take none.
enum class RotationStep { Audience, Unity, AdMob, None };
constexpr std::array<RotationStep, 6> kScreenRotation = {
    RotationStep::Audience, RotationStep::Unity, RotationStep::AdMob,
    RotationStep::None,     RotationStep::None,  RotationStep::None};
constexpr std::array<RotationStep, 6> kExitRotation = {RotationStep::Audience, RotationStep::None,
                                                       RotationStep::Unity,    RotationStep::None,
                                                       RotationStep::None,     RotationStep::None};

// Banner rotation states: 0 AdMob next, 1 after an AdMob miss, 2 Audience Network next, 3 after
// an Audience Network miss.
constexpr int kBannerAdmob = 0;
constexpr int kBannerAdmobMissed = 1;
constexpr int kBannerFB = 2;
constexpr int kBannerFBMissed = 3;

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

void AdsMainManagerController::removeall_rewardevent() {
  state.videocomplete.Clear();
}

// ---- Interstitials ----

std::string AdsMainManagerController::get_adnetworkname(int mp_id, int order) {
  for (const OrvAdSdk::ADNetwork& entry : KestrovaAds::state.ni.idnetowrk.adnetwork) {
    if (entry.mp_id == mp_id && entry.netowrk_adorder == order) return entry.network_adname;
  }
  return kNoNameFound;
}

bool AdsMainManagerController::show_ADnetworks(const std::string& adnetwork_Name) {
  if (adnetwork_Name == "admob") return show_netowrkAdmob();
  if (adnetwork_Name == "fb") return show_netowrkFB();
  if (adnetwork_Name == "unityad") return show_netowrkUnityAd();
  return false;
}

bool AdsMainManagerController::show_netowrkAdmob() {
  bool shown = false;
  adsdk::GuardAdStep("show_netowrkAdmob", [&] {
    engine::Debug::Log("Admob Func Called . . . . .");
    AdsManagerMainMenu& admob = *AdsManagerMainMenu::state.instance;
    if (!admob.check_interestitialAdmob) {
      admob.request_interestitial();
      return;
    }
    services::ReportEvent("ADShow Admob");
    admob.show_interestitial();
    shown = true;
  });
  return shown;
}

bool AdsMainManagerController::show_netowrkFB() {
  bool shown = false;
  adsdk::GuardAdStep("show_netowrkFB", [&] {
    engine::Debug::Log("facebook Func Called . . . . .");
    AdsFBInterstitialController& fb = *AdsFBInterstitialController::state.instance;
    if (!fb.isLoaded) {
      fb.LoadInterstitial();
      return;
    }
    services::ReportEvent("ADShow Facebook");
    fb.ShowInterstitial();
    shown = true;
  });
  return shown;
}

bool AdsMainManagerController::show_netowrkUnityAd() {
  bool shown = false;
  adsdk::GuardAdStep("show_netowrkUnityAd", [&] {
    engine::Debug::Log("unity Func Called . . . . .");
    AdsUnityAdsController& unity = *AdsUnityAdsController::state.instance;
    if (!unity.is_unityadready()) return;
    services::ReportEvent("ADShow UnityAD");
    unity.show_interestAd();
    shown = true;
  });
  return shown;
}

bool AdsMainManagerController::WalkInterstitialOrder(int mp_id) {
  int pass = 0;
  int position = 0;
  std::string name = get_adnetworkname(mp_id, 0);
  while (name != kNoNameFound) {
    if (show_ADnetworks(name)) return true;
    ++position;
    name = get_adnetworkname(mp_id, position);
    if (name == kNoNameFound) {
      if (++pass == kOrderPasses) break;
      position = 0;
      name = get_adnetworkname(mp_id, 0);
    }
  }
  return false;
}

void AdsMainManagerController::ServeScreenPlacement(AdType type, int mp_id) {
  if (KestrovaAds::state.Ad_RoundRobin) {
    RotateInterstitial(type);
  } else if (!WalkInterstitialOrder(mp_id)) {
    Load_BuitinInstertitial_real();
  }
}

void AdsMainManagerController::RotateInterstitial(AdType type) {
  const auto& steps = type == AdType::EXIT ? kExitRotation : kScreenRotation;
  // A scene that sets no positions still rotates over one.
  const int positions = std::max(total_AdNetwork, 1);
  for (;;) {
    const int position = count_Network % positions;
    const RotationStep step =
        position < static_cast<int>(steps.size()) ? steps[position] : RotationStep::None;
    ++count_Network;
    switch (step) {
      case RotationStep::Audience: {
        AdsFBInterstitialController& fb = *AdsFBInterstitialController::state.instance;
        if (fb.isLoaded) {
          services::ReportEvent("ADShow Facebook");
          fb.ShowInterstitial();
          max_attempt = 0;
          return;
        }
        fb.LoadInterstitial();
        break;
      }
      case RotationStep::Unity: {
        AdsUnityAdsController& unity = *AdsUnityAdsController::state.instance;
        if (unity.is_unityadready()) {
          services::ReportEvent("ADShow UnityAD");
          unity.show_interestAd();
          return;
        }
        break;
      }
      case RotationStep::AdMob: {
        AdsManagerMainMenu& admob = *AdsManagerMainMenu::state.instance;
        if (admob.check_interestitialAdmob) {
          max_attempt = 0;
          services::ReportEvent("ADShow Admob");
          admob.show_interestitial();
          return;
        }
        admob.request_interestitial();
        break;
      }
      case RotationStep::None:
        break;
    }
    // A miss.
    if (++max_attempt >= total_attempt) {
      max_attempt = 0;
      Load_BuitinInstertitial_real();
      return;
    }
  }
}

void AdsMainManagerController::Load_Instertitial_Selection_Ad() {
  adsdk::GuardAdStep("Load_Instertitial_Selection_Ad",
                     [&] { ServeScreenPlacement(AdType::SELECTION, kSelectionOrder); });
}

void AdsMainManagerController::Load_Instertitial_GP_Ad() {
  adsdk::GuardAdStep("Load_Instertitial_GP_Ad",
                     [&] { ServeScreenPlacement(AdType::GP, kGameplayOrder); });
}

void AdsMainManagerController::Load_Instertitial() {
  adsdk::GuardAdStep("Load_Instertitial", [&] { ServeScreenPlacement(AdType::EXIT, kExitOrder); });
}

void AdsMainManagerController::Load_Splash_Ad() {
  WalkInterstitialOrder(kSplashOrder);
}

void AdsMainManagerController::Load_BuitinInstertitial_real() {
  adsdk::GuardAdStep("Load_BuitinInstertitial_real", [&] { HouseFallback(); });
}

bool AdsMainManagerController::ShowHouseScene(const char* event, int buildIndex) {
  services::ReportEvent(event);
  hide_Banner();
  engine::SceneManager::LoadSceneAsync(buildIndex, engine::LoadSceneMode::Additive);
  countlastattempt = 0;
  return true;
}

void AdsMainManagerController::HouseFallback() {
  // Each round takes the GIF step, the picture step and the wrap-around back to the GIF step;
  // every step counts towards lasttotalattempt, so a call ends after at most that many steps.
  const auto capped = [&] {
    if (countlastattempt < lasttotalattempt) return false;
    countlastattempt = 0;
    return true;
  };
  for (;;) {
    engine::Debug::Log("static fullscreen AD");
    services::ReportEvent("ADShow Not AT ALL");
    if (lastattempt == 0) {
      lastattempt = 1;
      ++countlastattempt;
      if (!KestrovaAds::state.arlistgif.empty() && mediation::HouseAds().gifReady()) {
        ShowHouseScene("ADShow Gif", kGifSceneIndex);
        return;
      }
      if (capped()) return;
    }
    if (lastattempt == 1) {
      lastattempt = 2;
      ++countlastattempt;
      if (!KestrovaAds::state.arlistfullinster.empty() && mediation::HouseAds().pictureReady()) {
        ShowHouseScene("ADShow fullscreen", kPictureSceneIndex);
        return;
      }
      if (capped()) return;
    }
    // After the picture step the fallback wraps round to the GIF step, so house ads keep
    // alternating between the two for the whole run.
    if (lastattempt == 2) lastattempt = 3;
    if (lastattempt >= 3) {
      lastattempt = 0;
      if (capped()) return;
      continue;
    }
    return;
  }
}

std::string AdsMainManagerController::Get_Native_Priority(const std::string& tag) {
  std::string result = kNoNameFound;
  adsdk::GuardAdStep("Get_Native_Priority", [&] {
    engine::Debug::Log("********************************** tag " + tag);
    int mp_id = kNativeLoadingOrder;
    if (tag == "Splash") {
      mp_id = kNativeSplashOrder;
    } else if (tag == "Panal") {
      mp_id = kNativePanelOrder;
    }
    result = get_adnetworkname(mp_id, 0);
    engine::Debug::Log("**********************************" + result);
  });
  return result;
}

// ---- Banners ----

void AdsMainManagerController::Load_Banner_Ad() {
  adsdk::GuardAdStep("Load_Banner_Ad", [&] {
    if (AdsManagerMainMenu::state.instance->is_admobban_show ||
        AdsFB_BannerController::state.instance->is_fb_bannershow) {
      return;
    }
    engine::Debug::Log("No Banner Showing Calling Banner");
    services::ReportEvent("First Banner");
    if (KestrovaAds::state.BannerAd_RoundRobin) {
      RotateBanner();
      return;
    }
    for (int position = 0;; ++position) {
      const std::string name = get_adnetworkname(kBannerOrder, position);
      if (name == kNoNameFound) break;
      if (show_bannerNetworks(name)) return;
    }
    Load_Buitin_Banner();
  });
}

bool AdsMainManagerController::BannerRotationAdmob() {
  AdsManagerMainMenu& admob = *AdsManagerMainMenu::state.instance;
  if (is_admobbaner) {
    ban_attempt = kBannerAdmob;
    services::ReportEvent("ADShow Banner Admob");
    admob.show_normal_banner();
    return true;
  }
  admob.request_normal_banner();
  ban_attempt = kBannerAdmobMissed;
  return false;
}

bool AdsMainManagerController::BannerRotationFB() {
  AdsFB_BannerController& fb = *AdsFB_BannerController::state.instance;
  if (is_facebookbaner) {
    ban_attempt = kBannerFB;
    services::ReportEvent("ADShow Banner Facebook");
    fb.showBanner();
    return true;
  }
  ban_attempt = kBannerFBMissed;
  fb.loadbanner();
  return false;
}

void AdsMainManagerController::RotateBanner() {
  // After a miss the rotation looks once more at the network it asked for a load (the load may
  // have finished since) and otherwise hands over to the other network in the same call, so
  // each call takes at most two steps and the rotation alternates while nothing fills.
  switch (ban_attempt) {
    case kBannerAdmob:
      BannerRotationAdmob();
      return;
    case kBannerAdmobMissed:
      if (is_admobbaner) {
        BannerRotationAdmob();
        return;
      }
      BannerRotationFB();
      return;
    case kBannerFB:
      BannerRotationFB();
      return;
    case kBannerFBMissed:
      if (is_facebookbaner) {
        BannerRotationFB();
        return;
      }
      BannerRotationAdmob();
      return;
    default:
      BannerRotationAdmob();
      return;
  }
}

bool AdsMainManagerController::show_bannerNetworks(const std::string& adnetwork_Name) {
  bool shown = false;
  adsdk::GuardAdStep("show_bannerNetworks", [&] {
    if (adnetwork_Name == "admob") {
      engine::Debug::Log("show admob network");
      shown = show_netowrk_banner_Admob();
    } else if (adnetwork_Name == "fb") {
      shown = show_netowrk_banner_FB();
    }
  });
  return shown;
}

bool AdsMainManagerController::show_netowrk_banner_Admob() {
  bool shown = false;
  adsdk::GuardAdStep("show_netowrk_banner_Admob", [&] {
    engine::Debug::Log("admob banner called");
    AdsManagerMainMenu& admob = *AdsManagerMainMenu::state.instance;
    if (!is_admobbaner) {
      admob.request_normal_banner();
      return;
    }
    services::ReportEvent("ADShow Banner Admob");
    admob.show_normal_banner();
    shown = true;
  });
  return shown;
}

bool AdsMainManagerController::show_netowrk_banner_FB() {
  bool shown = false;
  adsdk::GuardAdStep("show_netowrk_banner_FB", [&] {
    engine::Debug::Log("fb banner called");
    AdsFB_BannerController& fb = *AdsFB_BannerController::state.instance;
    if (!is_facebookbaner) {
      fb.loadbanner();
      return;
    }
    services::ReportEvent("ADShow Banner Facebook");
    fb.showBanner();
    shown = true;
  });
  return shown;
}

bool AdsMainManagerController::show_netowrk_banner_Unity() {
  bool shown = false;
  adsdk::GuardAdStep("show_netowrk_banner_Unity", [&] {
    engine::Debug::Log("unity banner");
    UnityBanner& unity = *UnityBanner::state.BannerAds_ins;
    if (!is_unitybanner) {
      unity.LoadBanner();
      return;
    }
    services::ReportEvent("ADShow Banner unity");
    unity.ShowUnityBanner();
    shown = true;
  });
  return shown;
}

void AdsMainManagerController::Load_Buitin_Banner() {
  adsdk::GuardAdStep("Load_Buitin_Banner", [&] {
    if (!KestrovaAds::state.AD_DisableStartApp) services::ReportEvent("NotATALL Banner");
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

// ---- Rewarded video ----

void AdsMainManagerController::loadReward_VideoAd() {
  adsdk::GuardAdStep("loadReward_VideoAd", [&] {
    services::ReportEvent("First RewardVideo Call");
    if (!KestrovaAds::state.VideoAd_RoundRobin) {
      for (int position = 0;; ++position) {
        const std::string name = get_adnetworkname(kRewardedOrder, position);
        if (name == kNoNameFound) break;
        if (show_VideoNetworks(name)) return;
      }
      Load_BuiltinVideo();
      return;
    }
    AdsFB_RewardVideoController& fb = *AdsFB_RewardVideoController::state.instance;
    if (fb.isLoaded) {
      services::ReportEvent("RewardVideo Facebook");
      fb.ShowRewardedVideo();
      return;
    }
    fb.LoadRewardedVideo();
    AdsUnityAdsController& unity = *AdsUnityAdsController::state.instance;
    AdsManagerMainMenu& admob = *AdsManagerMainMenu::state.instance;
    if (unity.is_unityrewardvideo_Available()) {
      services::ReportEvent("RewardVideo Unity");
      unity.ShowRewardedAd();
    } else if (admob.check_VideoAdmob) {
      services::ReportEvent("RewardVideo Admob");
      admob.showrewardvideo();
    } else {
      admob.request_rewardvideo();
    }
  });
}

bool AdsMainManagerController::show_VideoNetworks(const std::string& adnetwork_Name) {
  if (adnetwork_Name == "admob") return show_netowrk_video_Admob();
  if (adnetwork_Name == "fb") return show_netowrk_video_FB();
  if (adnetwork_Name == "unityad") return show_netowrk_video_UnityAd();
  return false;
}

bool AdsMainManagerController::show_netowrk_video_Admob() {
  bool shown = false;
  adsdk::GuardAdStep("show_netowrk_video_Admob", [&] {
    AdsManagerMainMenu& admob = *AdsManagerMainMenu::state.instance;
    if (!admob.check_VideoAdmob) {
      admob.request_rewardvideo();
      return;
    }
    services::ReportEvent("RewardVideo Admob");
    admob.showrewardvideo();
    shown = true;
  });
  return shown;
}

bool AdsMainManagerController::show_netowrk_video_FB() {
  bool shown = false;
  adsdk::GuardAdStep("show_netowrk_video_FB", [&] {
    AdsFB_RewardVideoController& fb = *AdsFB_RewardVideoController::state.instance;
    if (!fb.isLoaded) {
      fb.LoadRewardedVideo();
      return;
    }
    services::ReportEvent("RewardVideo Facebook");
    fb.ShowRewardedVideo();
    shown = true;
  });
  return shown;
}

bool AdsMainManagerController::show_netowrk_video_UnityAd() {
  bool shown = false;
  adsdk::GuardAdStep("show_netowrk_video_UnityAd", [&] {
    AdsUnityAdsController& unity = *AdsUnityAdsController::state.instance;
    if (!unity.is_unityrewardvideo_Available()) return;
    services::ReportEvent("RewardVideo Unity");
    unity.ShowRewardedAd();
    shown = true;
  });
  return shown;
}

void AdsMainManagerController::Load_BuiltinVideo() {
  adsdk::GuardAdStep("Load_BuiltinVideo", [&] {
    if (!KestrovaAds::state.AD_DisableStartApp) services::ReportEvent("RewardVideo StartApp");
  });
}
