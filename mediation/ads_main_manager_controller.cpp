#include "mediation/ads_main_manager_controller.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "adsdk/ad_step_guard.hpp"
#include "adsdk/kestrova_ads.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/data/scene_manager.hpp"
#include "engine/platform/log.hpp"
#include "mediation/ad_pacing.hpp"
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

// Build indices that ShowHouseScene receives; they must match the positions of the two house-ad
// scenes in the build.
constexpr int kGifSceneIndex = 2;
constexpr int kPictureSceneIndex = 3;

// The ad kinds a network serves through the manager.
enum class AdKind { Interstitial, Banner, Rewarded };

using Manager = AdsMainManagerController;

AdsManagerMainMenu& AdMob() {
  return *AdsManagerMainMenu::state.instance;
}
AdsFBInterstitialController& AudienceInterstitial() {
  return *AdsFBInterstitialController::state.instance;
}
AdsFB_BannerController& AudienceBanner() {
  return *AdsFB_BannerController::state.instance;
}
AdsFB_RewardVideoController& AudienceVideo() {
  return *AdsFB_RewardVideoController::state.instance;
}
AdsUnityAdsController& Unity() {
  return *AdsUnityAdsController::state.instance;
}
UnityBanner& UnityBannerAd() {
  return *UnityBanner::state.BannerAds_ins;
}

// One network's step for one ad kind. A step writes its log line, then asks whether the network
// has an ad ready (reaching the adapter first, so a missing adapter gives up before anything is
// reported); on a miss it asks for a load (when the network takes one) and fails, otherwise it
// reports its event, shows the ad and succeeds. The walks of the configured orders find a step by
// the network name; the rotations take the same steps without the log line.
struct NetworkStep {
  AdKind kind;
  std::string_view network;  // the name in the configured orders
  const char* method;        // the manager's method the step is, for a failure report
  bool (*ready)(Manager&);
  void (*load)(Manager&) = nullptr;  // null: a miss asks for nothing
  const char* shownEvent;
  void (*show)(Manager&);
  const char* calledLine = nullptr;  // written first by the step
  const char* pickedLine = nullptr;  // written by the walk when an order's name picks the step
  bool inOrders = true;              // an order naming the network leads to this step
};

constexpr NetworkStep kNetworkSteps[] = {
    {.kind = AdKind::Interstitial,
     .network = "admob",
     .method = "show_netowrkAdmob",
     .ready = [](Manager&) { return AdMob().check_interestitialAdmob; },
     .load = [](Manager&) { AdMob().request_interestitial(); },
     .shownEvent = "ADShow Admob",
     .show = [](Manager&) { AdMob().show_interestitial(); },
     .calledLine = "Admob Func Called . . . . ."},
    {.kind = AdKind::Interstitial,
     .network = "fb",
     .method = "show_netowrkFB",
     .ready = [](Manager&) { return AudienceInterstitial().isLoaded; },
     .load = [](Manager&) { AudienceInterstitial().LoadInterstitial(); },
     .shownEvent = "ADShow Facebook",
     .show = [](Manager&) { AudienceInterstitial().ShowInterstitial(); },
     .calledLine = "facebook Func Called . . . . ."},
    {.kind = AdKind::Interstitial,
     .network = "unityad",
     .method = "show_netowrkUnityAd",
     .ready = [](Manager&) { return Unity().is_unityadready(); },
     .shownEvent = "ADShow UnityAD",
     .show = [](Manager&) { Unity().show_interestAd(); },
     .calledLine = "unity Func Called . . . . ."},
    {.kind = AdKind::Banner,
     .network = "admob",
     .method = "show_netowrk_banner_Admob",
     .ready =
         [](Manager& m) {
           AdMob();
           return m.is_admobbaner;
         },
     .load = [](Manager&) { AdMob().request_normal_banner(); },
     .shownEvent = "ADShow Banner Admob",
     .show = [](Manager&) { AdMob().show_normal_banner(); },
     .calledLine = "admob banner called",
     .pickedLine = "show admob network"},
    {.kind = AdKind::Banner,
     .network = "fb",
     .method = "show_netowrk_banner_FB",
     .ready =
         [](Manager& m) {
           AudienceBanner();
           return m.is_facebookbaner;
         },
     .load = [](Manager&) { AudienceBanner().loadbanner(); },
     .shownEvent = "ADShow Banner Facebook",
     .show = [](Manager&) { AudienceBanner().showBanner(); },
     .calledLine = "fb banner called"},
    // The default banner order lists "unity", but the walk passes the name over: the Unity banner
    // is not mediated.
    {.kind = AdKind::Banner,
     .network = "unity",
     .method = "show_netowrk_banner_Unity",
     .ready =
         [](Manager& m) {
           UnityBannerAd();
           return m.is_unitybanner;
         },
     .load = [](Manager&) { UnityBannerAd().LoadBanner(); },
     .shownEvent = "ADShow Banner unity",
     .show = [](Manager&) { UnityBannerAd().ShowUnityBanner(); },
     .calledLine = "unity banner",
     .inOrders = false},
    {.kind = AdKind::Rewarded,
     .network = "admob",
     .method = "show_netowrk_video_Admob",
     .ready = [](Manager&) { return AdMob().check_VideoAdmob; },
     .load = [](Manager&) { AdMob().request_rewardvideo(); },
     .shownEvent = "RewardVideo Admob",
     .show = [](Manager&) { AdMob().showrewardvideo(); }},
    {.kind = AdKind::Rewarded,
     .network = "fb",
     .method = "show_netowrk_video_FB",
     .ready = [](Manager&) { return AudienceVideo().isLoaded; },
     .load = [](Manager&) { AudienceVideo().LoadRewardedVideo(); },
     .shownEvent = "RewardVideo Facebook",
     .show = [](Manager&) { AudienceVideo().ShowRewardedVideo(); }},
    {.kind = AdKind::Rewarded,
     .network = "unityad",
     .method = "show_netowrk_video_UnityAd",
     .ready = [](Manager&) { return Unity().is_unityrewardvideo_Available(); },
     .shownEvent = "RewardVideo Unity",
     .show = [](Manager&) { Unity().ShowRewardedAd(); }},
};

constexpr const NetworkStep* FindStep(AdKind kind, std::string_view network) {
  for (const NetworkStep& step : kNetworkSteps) {
    if (step.kind == kind && step.network == network) return &step;
  }
  return nullptr;
}

// A step the code names: a name without a row does not compile.
consteval const NetworkStep& StepOf(AdKind kind, std::string_view network) {
  const NetworkStep* step = FindStep(kind, network);
  if (step == nullptr) throw "no network step of that kind and name";
  return *step;
}

// Reports the step's event and shows its ad, which the caller found ready.
void ShowReady(Manager& manager, const NetworkStep& step) {
  services::ReportEvent(step.shownEvent);
  step.show(manager);
  if (step.kind == AdKind::Interstitial) mediation::AdPacing::Shown();
}

// One step as a whole; true when it showed an ad.
bool RunStep(Manager& manager, const NetworkStep& step) {
  bool shown = false;
  adsdk::GuardAdStep(step.method, [&] {
    if (step.calledLine != nullptr) engine::Debug::Log(step.calledLine);
    if (!step.ready(manager)) {
      if (step.load != nullptr) step.load(manager);
      return;
    }
    ShowReady(manager, step);
    shown = true;
  });
  return shown;
}

// The step an order's name leads to, run; false for a name without one.
bool RunListedStep(Manager& manager, AdKind kind, const std::string& network) {
  const NetworkStep* step = FindStep(kind, network);
  if (step == nullptr || !step->inOrders) return false;
  if (step->pickedLine != nullptr) engine::Debug::Log(step->pickedLine);
  return RunStep(manager, *step);
}

// A rotation position: the step it takes (none past the networks) and whether a show there
// clears the misses.
struct RotationTurn {
  const NetworkStep* step;
  bool clearsMisses;
};
constexpr RotationTurn kAudienceTurn{&StepOf(AdKind::Interstitial, "fb"), true};
constexpr RotationTurn kUnityTurn{&StepOf(AdKind::Interstitial, "unityad"), false};
constexpr RotationTurn kAdmobTurn{&StepOf(AdKind::Interstitial, "admob"), true};
constexpr RotationTurn kNoTurn{nullptr, false};
constexpr std::array<RotationTurn, 6> kScreenRotation = {kAudienceTurn, kUnityTurn, kAdmobTurn,
                                                         kNoTurn,       kNoTurn,    kNoTurn};
constexpr std::array<RotationTurn, 6> kExitRotation = {kAudienceTurn, kNoTurn, kUnityTurn,
                                                       kNoTurn,       kNoTurn, kNoTurn};

// Banner rotation states: 0 AdMob next, 1 after an AdMob miss, 2 Audience Network next, 3 after
// an Audience Network miss.
constexpr int kBannerAdmob = 0;
constexpr int kBannerAdmobMissed = 1;
constexpr int kBannerFB = 2;
constexpr int kBannerFBMissed = 3;

}  // namespace

// Ids only grow and the map is sorted by id, which is what makes Raise follow the order of
// subscription.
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
  // Because the loop runs over the copy, a subscriber removed by an earlier one is still called in
  // this round, and one added now is first called in the next.
  for (auto& [id, handler] : handlers) {
    // An empty std::function would throw when called, so it is skipped.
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
    // Subscribers hear of the reward before the next video is requested, so they run ahead of any
    // change that request makes to the adapters.
    state.videocomplete.Raise();
    Request_RewardedVideoAd();
  });
}

void AdsMainManagerController::Request_RewardedVideoAd() {
  adsdk::GuardAdStep("Request_RewardedVideoAd", [&] {
    const NetworkStep& fb = StepOf(AdKind::Rewarded, "fb");
    const NetworkStep& admob = StepOf(AdKind::Rewarded, "admob");
    const bool fbReady = fb.ready(*this);
    const bool unityReady = StepOf(AdKind::Rewarded, "unityad").ready(*this);
    const bool admobReady = admob.ready(*this);
    engine::Debug::Log(std::string("fb-") + TrueFalse(fbReady) + "Un-" + TrueFalse(unityReady) +
                       "Ad-" + TrueFalse(admobReady));
    if (fbReady) return;
    fb.load(*this);
    if (!unityReady && !admobReady) admob.load(*this);
  });
}

void AdsMainManagerController::removeall_rewardevent() {
  state.videocomplete.Clear();
}

// ---- Interstitials ----

std::string AdsMainManagerController::get_adnetworkname(int mp_id, int order) {
  // The first entry that matches both numbers wins, so a duplicate position later in the list is
  // ignored. Callers stop at the first position without an entry: with orders 0 and 2 configured
  // but not 1, the network at 2 is never reached.
  for (const OrvAdSdk::ADNetwork& entry : KestrovaAds::state.ni.idnetowrk.adnetwork) {
    if (entry.mp_id == mp_id && entry.netowrk_adorder == order) return entry.network_adname;
  }
  return kNoNameFound;
}

bool AdsMainManagerController::show_ADnetworks(const std::string& adnetwork_Name) {
  return RunListedStep(*this, AdKind::Interstitial, adnetwork_Name);
}

bool AdsMainManagerController::show_netowrkAdmob() {
  return RunStep(*this, StepOf(AdKind::Interstitial, "admob"));
}

bool AdsMainManagerController::show_netowrkFB() {
  return RunStep(*this, StepOf(AdKind::Interstitial, "fb"));
}

bool AdsMainManagerController::show_netowrkUnityAd() {
  return RunStep(*this, StepOf(AdKind::Interstitial, "unityad"));
}

bool AdsMainManagerController::WalkOrder(
    int mp_id, int passes, bool (AdsMainManagerController::*show)(const std::string&)) {
  int pass = 0;
  int position = 0;
  std::string name = get_adnetworkname(mp_id, 0);
  while (name != kNoNameFound) {
    if ((this->*show)(name)) return true;
    ++position;
    name = get_adnetworkname(mp_id, position);
    if (name == kNoNameFound) {
      if (++pass == passes) break;
      position = 0;
      name = get_adnetworkname(mp_id, 0);
    }
  }
  return false;
}

const char* AdsMainManagerController::AdTypeName(AdType type) {
  switch (type) {
    case AdType::SELECTION:
      return "SELECTION";
    case AdType::GP:
      return "GP";
    case AdType::EXIT:
      return "EXIT";
  }
  return "SELECTION";
}

void AdsMainManagerController::ServeScreenPlacement(AdType type, int mp_id) {
  if (!mediation::AdPacing::Allows(AdTypeName(type))) return;
  if (KestrovaAds::state.Ad_RoundRobin) {
    RotateInterstitial(type);
  } else if (!WalkOrder(mp_id, kOrderPasses, &AdsMainManagerController::show_ADnetworks)) {
    Load_BuitinInstertitial_real();
  }
}

void AdsMainManagerController::RotateInterstitial(AdType type) {
  const auto& turns = type == AdType::EXIT ? kExitRotation : kScreenRotation;
  // A scene that sets no positions still rotates over one.
  const int positions = std::max(total_AdNetwork, 1);
  for (;;) {
    const int position = count_Network % positions;
    const RotationTurn turn = position < static_cast<int>(turns.size()) ? turns[position] : kNoTurn;
    ++count_Network;
    if (turn.step != nullptr) {
      if (turn.step->ready(*this)) {
        ShowReady(*this, *turn.step);
        if (turn.clearsMisses) max_attempt = 0;
        return;
      }
      if (turn.step->load != nullptr) turn.step->load(*this);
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
  if (!mediation::AdPacing::Allows("splash")) return;
  WalkOrder(kSplashOrder, kOrderPasses, &AdsMainManagerController::show_ADnetworks);
}

void AdsMainManagerController::Load_BuitinInstertitial_real() {
  adsdk::GuardAdStep("Load_BuitinInstertitial_real", [&] { HouseFallback(); });
}

bool AdsMainManagerController::ShowHouseScene(const char* event, int buildIndex) {
  services::ReportEvent(event);
  hide_Banner();
  engine::SceneManager::LoadSceneAsync(buildIndex, engine::LoadSceneMode::Additive);
  mediation::AdPacing::Shown();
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

// Only position 0 of the native order is read; there is no walk to a second network. A tag other
// than "Splash" or "Panal" falls to the loading order.
std::string AdsMainManagerController::Get_Native_Priority(const std::string& tag) {
  // Set before the guarded step, so the caller still gets a value it can test when that step ends
  // early.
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
    if (AdMob().is_admobban_show || AudienceBanner().is_fb_bannershow) return;
    engine::Debug::Log("No Banner Showing Calling Banner");
    services::ReportEvent("First Banner");
    if (KestrovaAds::state.BannerAd_RoundRobin) {
      RotateBanner();
      return;
    }
    // One pass: the interstitial walk goes three times round.
    if (!WalkOrder(kBannerOrder, 1, &AdsMainManagerController::show_bannerNetworks)) {
      Load_Buitin_Banner();
    }
  });
}

bool AdsMainManagerController::BannerRotationTurn(bool admob) {
  const NetworkStep& step = admob ? StepOf(AdKind::Banner, "admob") : StepOf(AdKind::Banner, "fb");
  if (step.ready(*this)) {
    ban_attempt = admob ? kBannerAdmob : kBannerFB;
    ShowReady(*this, step);
    return true;
  }
  ban_attempt = admob ? kBannerAdmobMissed : kBannerFBMissed;
  step.load(*this);
  return false;
}

void AdsMainManagerController::RotateBanner() {
  // After a miss the rotation looks once more at the network it asked for a load (the load may
  // have finished since) and otherwise hands over to the other network in the same call, so
  // each call takes at most two steps and the rotation alternates while nothing fills.
  switch (ban_attempt) {
    case kBannerAdmobMissed:
      BannerRotationTurn(/*admob=*/is_admobbaner);
      return;
    case kBannerFB:
      BannerRotationTurn(/*admob=*/false);
      return;
    case kBannerFBMissed:
      BannerRotationTurn(/*admob=*/!is_facebookbaner);
      return;
    default:
      BannerRotationTurn(/*admob=*/true);
      return;
  }
}

bool AdsMainManagerController::show_bannerNetworks(const std::string& adnetwork_Name) {
  bool shown = false;
  adsdk::GuardAdStep("show_bannerNetworks",
                     [&] { shown = RunListedStep(*this, AdKind::Banner, adnetwork_Name); });
  return shown;
}

bool AdsMainManagerController::show_netowrk_banner_Admob() {
  return RunStep(*this, StepOf(AdKind::Banner, "admob"));
}

bool AdsMainManagerController::show_netowrk_banner_FB() {
  return RunStep(*this, StepOf(AdKind::Banner, "fb"));
}

bool AdsMainManagerController::show_netowrk_banner_Unity() {
  return RunStep(*this, StepOf(AdKind::Banner, "unity"));
}

void AdsMainManagerController::Load_Buitin_Banner() {
  adsdk::GuardAdStep("Load_Buitin_Banner", [&] {
    if (!KestrovaAds::state.AD_DisableStartApp) services::ReportEvent("NotATALL Banner");
  });
}

void AdsMainManagerController::hide_Banner() {
  adsdk::GuardAdStep("hide_Banner", [&] {
    AdsManagerMainMenu& admob = *AdsManagerMainMenu::state.instance;
    // This covers the normal and the smart banner; the big banner has its own hide call in the
    // AdMob adapter. With AdMob enabled, the first call also clears is_admobban_show, without
    // which Load_Banner_Ad would keep returning early.
    admob.hide_normal_banner();
    admob.hidebanner();
    // A banner that is loaded but not on screen is kept for the next show.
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
      if (!WalkOrder(kRewardedOrder, 1, &AdsMainManagerController::show_VideoNetworks)) {
        Load_BuiltinVideo();
      }
      return;
    }
    // The fixed sequence: the Audience Network, else (while it loads one) Unity Ads, else AdMob.
    const NetworkStep& fb = StepOf(AdKind::Rewarded, "fb");
    if (fb.ready(*this)) {
      ShowReady(*this, fb);
      return;
    }
    fb.load(*this);
    const NetworkStep& unity = StepOf(AdKind::Rewarded, "unityad");
    const NetworkStep& admob = StepOf(AdKind::Rewarded, "admob");
    // Both adapters are reached before anything is shown.
    const bool unityReady = unity.ready(*this);
    const bool admobReady = admob.ready(*this);
    if (unityReady) {
      ShowReady(*this, unity);
    } else if (admobReady) {
      ShowReady(*this, admob);
    } else {
      admob.load(*this);
    }
  });
}

bool AdsMainManagerController::show_VideoNetworks(const std::string& adnetwork_Name) {
  return RunListedStep(*this, AdKind::Rewarded, adnetwork_Name);
}

bool AdsMainManagerController::show_netowrk_video_Admob() {
  return RunStep(*this, StepOf(AdKind::Rewarded, "admob"));
}

bool AdsMainManagerController::show_netowrk_video_FB() {
  return RunStep(*this, StepOf(AdKind::Rewarded, "fb"));
}

bool AdsMainManagerController::show_netowrk_video_UnityAd() {
  return RunStep(*this, StepOf(AdKind::Rewarded, "unityad"));
}

void AdsMainManagerController::Load_BuiltinVideo() {
  adsdk::GuardAdStep("Load_BuiltinVideo", [&] {
    if (!KestrovaAds::state.AD_DisableStartApp) services::ReportEvent("RewardVideo StartApp");
  });
}
