/*
 * Loads and shows AdMob ads in five forms: a normal, a smart and a big banner, an interstitial and
 * a rewarded video. A request method sets up the SDK object kept in the class-wide state and
 * starts its load; the SDK's events then reach the handler methods, which keep a loaded flag, and
 * the show methods do nothing until an ad is ready. A request for a banner that is already loaded
 * shows it instead of loading again. A closed interstitial asks for its successor, and an earned
 * reward goes on to the mediation manager. The AdsUtils instance must be set before a banner is
 * requested.
 */
#include "mediation/ads_manager_main_menu.hpp"

#include "adsdk/ad_ids.hpp"
#include "adsdk/ad_step_guard.hpp"
#include "adsdk/kestrova_ads.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/platform/log.hpp"
#include "mediation/ad_consent.hpp"
#include "mediation/ads_main_manager_controller.hpp"
#include "mediation/ads_utils.hpp"
#include "mediation/house_ad_hooks.hpp"

using OrvAdSdk::AdIDs;
using OrvAdSdk::KestrovaAds;
using sdk::admob::AdPosition;
using sdk::admob::AdSize;
using sdk::admob::BannerView;

// The registered names are plain strings, separate from the C++ names: renaming a method does not
// change the name it is looked up by.
ROBOCITY_REGISTER(AdsManagerMainMenu, t) {
  t.Method("request_normal_banner", &AdsManagerMainMenu::request_normal_banner)
      .Method("show_normal_banner", &AdsManagerMainMenu::show_normal_banner)
      .Method("hide_normal_banner", &AdsManagerMainMenu::hide_normal_banner)
      .Method("request_smart_banner", &AdsManagerMainMenu::request_smart_banner)
      .Method("showsmartbanner", &AdsManagerMainMenu::showsmartbanner)
      .Method("hidebanner", &AdsManagerMainMenu::hidebanner)
      .Method("request_Big_banner", &AdsManagerMainMenu::request_Big_banner)
      .Method("show_Big_banner", &AdsManagerMainMenu::show_Big_banner)
      .Method("hide_Big_banner", &AdsManagerMainMenu::hide_Big_banner)
      .Method("request_interestitial", &AdsManagerMainMenu::request_interestitial)
      .Method("show_interestitial", &AdsManagerMainMenu::show_interestitial)
      .Method("request_rewardvideo", &AdsManagerMainMenu::request_rewardvideo)
      .Method("showrewardvideo", &AdsManagerMainMenu::showrewardvideo);
}

namespace {

// Identifiers come from the configuration as text or nothing; the SDK takes text, and an unset
// identifier is an empty one, which it refuses as an invalid request.
std::string Unit(const AdIDs::Text& id) {
  return id.value_or("");
}

// Shared by the normal and the smart banner. It is read once, when a view is made, so a changed
// setting takes effect with the next view; any value but TOP means the bottom.
AdPosition ScreenBannerPosition() {
  return AdsUtils::state.instance->GameBannerPositionObj == BannerPosition::TOP
             ? AdPosition::Top
             : AdPosition::Bottom;
}

// The corner for the big banner, again fixed when its view is made; any value but RIGHT means the
// left.
AdPosition BigBannerCorner() {
  return AdsUtils::state.instance->GameBIGBannerPositionObj == BIGBannerPosition::RIGHT
             ? AdPosition::TopRight
             : AdPosition::TopLeft;
}

// Handlers reach the adapter only while it exists: a destroyed adapter hears nothing.
template <class Handler>
auto To(AdsManagerMainMenu* adapter, Handler handler) {
  // The handler holds a reference that is looked up again at each event, not a raw pointer,
  // because the SDK object can outlive the adapter and still raise events.
  engine::Ref<AdsManagerMainMenu> ref(adapter);
  return [ref, handler](auto&&... args) {
    if (AdsManagerMainMenu* self = ref.Get()) (self->*handler)(args...);
  };
}

// A new banner view with the given handlers subscribed, loading with a plain request.
std::unique_ptr<BannerView> MakeBanner(AdsManagerMainMenu* adapter, const std::string& unit,
                                       AdSize size, AdPosition position,
                                       void (AdsManagerMainMenu::*loaded)(),
                                       void (AdsManagerMainMenu::*failed)(const std::string&),
                                       void (AdsManagerMainMenu::*closed)(),
                                       void (AdsManagerMainMenu::*left)()) {
  // The caller owns the returned view, and must have destroyed the previous one. All four handlers
  // are subscribed before LoadAd, so no event of this load can come before its handler is in
  // place.
  auto view = std::make_unique<BannerView>(unit, size, position);
  view->OnAdLoaded().Subscribe(To(adapter, loaded));
  view->OnAdFailedToLoad().Subscribe(To(adapter, failed));
  view->OnAdClosed().Subscribe(To(adapter, closed));
  view->OnAdLeavingApplication().Subscribe(To(adapter, left));
  view->LoadAd(mediation::ConsentedAdMobRequest());
  return view;
}

// Takes the owning pointer by reference and leaves it empty, so the show and hide methods' null
// tests hold afterwards. An empty pointer is accepted, which covers the first request. Destroy
// comes before reset because the view is gone after it.
void DestroyView(std::unique_ptr<BannerView>& view) {
  if (!view) return;
  view->Destroy();
  view.reset();
}

}  // namespace

// Other code reaches the adapter through `state.instance`, so the object is also kept across scene
// loads.
void AdsManagerMainMenu::Awake() {
  state.instance = this;
  engine::Object::DontDestroyOnLoad(gameObject());
}

void AdsManagerMainMenu::Start() {
  // The flags are cleared before the requests: request_rewardvideo and the interstitial request
  // both return at once when their loaded flag is set.
  is_admobban_show = false;
  check_interestitialAdmob = false;
  check_VideoAdmob = false;
  request_rewardvideo();
  request_interestitial();
  request_normal_banner();
}

// Unsubscribes only when the shared object is still the one the handlers were attached to and all
// four ids are there. The ids are matched by position, so their order here must stay that of
// AttachRewardedHandlers.
void AdsManagerMainMenu::OnDestroy() {
  // The shared rewarded-video object outlives the adapter: its subscriptions go with it.
  if (subscribedVideo_ != nullptr && subscribedVideo_ == state.rewardBasedVideo &&
      rewardedSubscriptions_.size() == 4) {
    subscribedVideo_->OnAdLoaded().Unsubscribe(rewardedSubscriptions_[0]);
    subscribedVideo_->OnAdFailedToLoad().Unsubscribe(rewardedSubscriptions_[1]);
    subscribedVideo_->OnAdOpening().Unsubscribe(rewardedSubscriptions_[2]);
    subscribedVideo_->OnAdRewarded().Unsubscribe(rewardedSubscriptions_[3]);
  }
  rewardedSubscriptions_.clear();
  subscribedVideo_ = nullptr;
}

// ---- normal banner

void AdsManagerMainMenu::request_normal_banner() {
  adsdk::GuardAdStep("request_normal_banner", [&] {
    if (!KestrovaAds::state.AdmobFill) return;
    if (checknormalbanner) {
      show_normal_banner();
      return;
    }
    engine::Debug::Log("request to normal banner");
    // Reached when no banner is loaded, which includes one still loading: a second request drops
    // that view and starts over.
    DestroyView(state.nml_bannerView);
    state.nml_bannerView =
        MakeBanner(this, Unit(AdIDs::state.AdmobNormalBannerID), AdSize::Banner,
                   ScreenBannerPosition(), &AdsManagerMainMenu::Normal_HandleAdLoaded,
                   &AdsManagerMainMenu::Normal_HandleAdFailedToLoad,
                   &AdsManagerMainMenu::Normal_HandleAdClosed,
                   &AdsManagerMainMenu::Normal_HandleAdLeftApplication);
  });
}

void AdsManagerMainMenu::show_normal_banner() {
  adsdk::GuardAdStep("show_normal_banner", [&] {
    if (!KestrovaAds::state.AdmobFill || !checknormalbanner) return;
    // Set only after the loaded check, so a show that comes before the banner has arrived is not
    // remembered; the banner is then hidden on arrival and needs another show.
    is_admobban_show = true;
    if (state.nml_bannerView) state.nml_bannerView->Show();
  });
}

void AdsManagerMainMenu::hide_normal_banner() {
  adsdk::GuardAdStep("hide_normal_banner", [&] {
    if (!KestrovaAds::state.AdmobFill) return;
    // Clearing the flag also covers a banner still loading: Normal_HandleAdLoaded will hide it
    // when it arrives.
    is_admobban_show = false;
    if (state.nml_bannerView) state.nml_bannerView->Hide();
  });
}

// A rewarded video is shown only when the player asks for one (the rewarded placement), never
// because a banner arrived.
void AdsManagerMainMenu::Normal_HandleAdLoaded() {
  checknormalbanner = true;
  // The manager keeps its own copy of the loaded state, so both flags change together, here and on
  // failure.
  AdsMainManagerController::state.instance->is_admobbaner = true;
  // A banner loaded in advance, as Start does, must not appear until show_normal_banner has been
  // called.
  if (!is_admobban_show) hide_normal_banner();
  engine::Debug::Log("HandleAdLoaded event received.");
}

void AdsManagerMainMenu::Normal_HandleAdFailedToLoad(const std::string& message) {
  checknormalbanner = false;
  AdsMainManagerController::state.instance->is_admobbaner = false;
  // Besides hiding the view, this clears `is_admobban_show`, so a later successful load stays
  // hidden until the next show.
  hide_normal_banner();
  engine::Debug::Log("HandleFailedToReceiveAd event received with message: " + message);
}

void AdsManagerMainMenu::Normal_HandleAdClosed() {
  engine::Debug::Log("HandleAdClosed event received");
}

void AdsManagerMainMenu::Normal_HandleAdLeftApplication() {
  engine::Debug::Log("HandleAdLeftApplication event received");
}

// ---- smart banner

void AdsManagerMainMenu::request_smart_banner() {
  // Follows the normal banner's request, but the smart banner has no show flag: its load handler
  // does not hide it, and the manager's `is_admobbaner` is not touched.
  adsdk::GuardAdStep("request_smart_banner", [&] {
    if (!KestrovaAds::state.AdmobFill) return;
    if (checksmartbanner) {
      showsmartbanner();
      return;
    }
    engine::Debug::Log("request to smart banner");
    DestroyView(state.bannerView);
    state.bannerView = MakeBanner(
        this, Unit(AdIDs::state.AdmobBannerID), AdSize::SmartBanner, ScreenBannerPosition(),
        &AdsManagerMainMenu::HandleAdLoaded, &AdsManagerMainMenu::HandleAdFailedToLoad,
        &AdsManagerMainMenu::HandleAdClosed, &AdsManagerMainMenu::HandleAdLeftApplication);
  });
}

void AdsManagerMainMenu::showsmartbanner() {
  adsdk::GuardAdStep("showsmartbanner", [&] {
    if (!KestrovaAds::state.AdmobFill || !checksmartbanner) return;
    if (state.bannerView) state.bannerView->Show();
  });
}

void AdsManagerMainMenu::hidebanner() {
  adsdk::GuardAdStep("hidebanner", [&] {
    if (!KestrovaAds::state.AdmobFill) return;
    if (state.bannerView) state.bannerView->Hide();
  });
}

void AdsManagerMainMenu::HandleAdLoaded() {
  checksmartbanner = true;
  engine::Debug::Log("HandleAdLoaded event received.");
}

void AdsManagerMainMenu::HandleAdFailedToLoad(const std::string& message) {
  engine::Debug::Log("HandleFailedToReceiveAd event received with message: " + message);
}

void AdsManagerMainMenu::HandleAdClosed() {
  engine::Debug::Log("HandleAdClosed event received");
}

void AdsManagerMainMenu::HandleAdLeftApplication() {
  engine::Debug::Log("HandleAdLeftApplication event received");
}

// ---- big banner

void AdsManagerMainMenu::request_Big_banner(std::string bannerKey) {
  // The unit comes from the caller, not from the configuration. It counts only when a new view is
  // made: a big banner already loaded is shown whatever key is passed.
  adsdk::GuardAdStep("request_Big_banner", [&] {
    if (!KestrovaAds::state.AdmobFill) return;
    if (checkbigbanner) {
      show_Big_banner();
      return;
    }
    engine::Debug::Log("request to big banner");
    DestroyView(state.big_bannerView);
    state.big_bannerView = MakeBanner(
        this, bannerKey, AdSize::MediumRectangle, BigBannerCorner(),
        &AdsManagerMainMenu::BigHandleAdLoaded, &AdsManagerMainMenu::BigHandleAdFailedToLoad,
        &AdsManagerMainMenu::BigHandleAdClosed, &AdsManagerMainMenu::BigHandleAdLeftApplication);
  });
}

void AdsManagerMainMenu::show_Big_banner() {
  adsdk::GuardAdStep("show_Big_banner", [&] {
    // Raised before the loaded check, so it records that a big banner is wanted even when there is
    // none to show yet.
    state.IsBigBannerShowing = true;
    if (!checkbigbanner) return;
    // The screen banner gives way before the big one is shown, so the two do not share the screen.
    AdsMainManagerController::state.instance->hide_Banner();
    AdsMainManagerController::state.instance->hide_Banner();
    if (state.big_bannerView) state.big_bannerView->Show();
  });
}

void AdsManagerMainMenu::hide_Big_banner() {
  adsdk::GuardAdStep("hide_Big_banner", [&] {
    engine::Debug::Log("hide big banner");
    if (state.big_bannerView) state.big_bannerView->Hide();
  });
}

void AdsManagerMainMenu::BigHandleAdLoaded() {
  checkbigbanner = true;
  // Unlike the normal banner, the big one is not hidden on arrival, so it counts as showing from
  // here and the screen banners are hidden at once.
  state.IsBigBannerShowing = true;
  AdsMainManagerController::state.instance->hide_Banner();
  AdsMainManagerController::state.instance->hide_Banner();
  engine::Debug::Log("BigHandleAdLoaded event received.");
}

void AdsManagerMainMenu::BigHandleAdFailedToLoad(const std::string& message) {
  checkbigbanner = false;
  // The house-ad hook is given this adapter, so that it can respond to the failed load.
  mediation::HouseAds().bigBannerFailed(*this);
  engine::Debug::Log("BigHandleFailedToReceiveAd event received with message: " + message);
}

void AdsManagerMainMenu::BigHandleAdClosed() {
  engine::Debug::Log("BigHandleAdClosed event received");
}

void AdsManagerMainMenu::BigHandleAdLeftApplication() {
  engine::Debug::Log("BigHandleAdLeftApplication event received");
}

// ---- interstitial

void AdsManagerMainMenu::request_interestitial() {
  adsdk::GuardAdStep("request_interestitial", [&] {
    if (!KestrovaAds::state.AdmobFill) return;
    // With both flags true the request goes straight to AdmobInterID, and a failed load is not
    // retried.
    check1 = true;
    check2 = true;
    Request_AdmobInterestitial();
  });
}

void AdsManagerMainMenu::Request_AdmobInterestitial() {
  adsdk::GuardAdStep("Request_AdmobInterestitial", [&] {
    if (!KestrovaAds::state.AdmobFill) return;
    // One loaded interstitial is kept until it is shown. One still loading does not stop a
    // request: its object is destroyed below and a new load starts.
    if (check_interestitialAdmob) return;
    // The ad on screen stays until it closes; its close asks for the next one.
    if (interstitialOnScreen_) return;
    if (state.InterstitialView) {
      state.InterstitialView->Destroy();
      state.InterstitialView.reset();
    }
    // The flags choose the unit in steps. With both false, AdmobInter_CustomID is tried; its
    // failure sets `check1`, which leads to AdmobInter_HighID; a second failure sets `check2`,
    // which leads to AdmobInterID. The first false flag decides.
    const AdIDs::Text& id = !check1   ? AdIDs::state.AdmobInter_CustomID
                            : !check2 ? AdIDs::state.AdmobInter_HighID
                                      : AdIDs::state.AdmobInterID;
    auto ad = std::make_unique<sdk::admob::InterstitialAd>(Unit(id));
    ad->OnAdClosed().Subscribe(To(this, &AdsManagerMainMenu::Interstitial_HandleAdClosed));
    ad->OnAdFailedToLoad().Subscribe(
        To(this, &AdsManagerMainMenu::Interstitial_HandleAdFailedToLoad));
    ad->OnAdLoaded().Subscribe(To(this, &AdsManagerMainMenu::Interstitial_HandleAdLoaded));
    ad->OnAdOpening().Subscribe(To(this, &AdsManagerMainMenu::Interstitial_HandleAdOpened));
    ad->LoadAd(mediation::ConsentedAdMobRequest());
    // The object is stored only after its handlers are subscribed and its load has been started.
    state.InterstitialView = std::move(ad);
  });
}

void AdsManagerMainMenu::Interstitial_HandleAdLoaded() {
  check_interestitialAdmob = true;
  engine::Debug::Log("Interstitial_HandleAdLoaded event received.");
}

// Moves one step down the unit order for each failure. The flag must be set before the new
// request, which reads it to pick the unit. Once both are true nothing is requested, so the chain
// ends after at most two retries.
void AdsManagerMainMenu::Interstitial_HandleAdFailedToLoad(const std::string&) {
  check_interestitialAdmob = false;
  if (!check1) {
    check1 = true;
    Request_AdmobInterestitial();
  } else if (!check2) {
    check2 = true;
    Request_AdmobInterestitial();
  }
}

void AdsManagerMainMenu::Interstitial_HandleAdOpened() {
  // An ad on screen is used up, so it no longer counts as loaded.
  check_interestitialAdmob = false;
  engine::Debug::Log("Interestital_HandleAdClosing event received");
}

void AdsManagerMainMenu::Interstitial_HandleAdClosed() {
  engine::Debug::Log("Interstitial_HandleAdClosed event received");
  // The closed ad is done with: it goes, and the next one loads.
  interstitialOnScreen_ = false;
  // Works only because the on-screen mark is cleared first: Request_AdmobInterestitial returns
  // while it is set. That call also destroys the closed ad's object before making the new one.
  request_interestitial();
}

void AdsManagerMainMenu::Interstitial_HandleAdLeftApplication() {
  engine::Debug::Log("Interstitial_HandleAdLeftApplication event received");
}

void AdsManagerMainMenu::show_interestitial() {
  adsdk::GuardAdStep("show_interestitial", [&] {
    engine::Debug::Log("show Admob interestitial");
    // The flag and the SDK's own answer must agree, since an ad that has been up can leave the
    // object in place but no longer loaded.
    if (!check_interestitialAdmob || !state.InterstitialView ||
        !state.InterstitialView->IsLoaded()) {
      return;
    }
    state.InterstitialView->Show();
    // Still loaded when it could not go on screen (another ad is up): it stays for the next
    // show. One that went on screen is replaced when it closes.
    interstitialOnScreen_ = !state.InterstitialView->IsLoaded();
    // The two flags end up opposite. If IsLoaded() is false after Show(), the ad is on screen:
    // `interstitialOnScreen_` becomes true and the loaded flag false, which blocks requests until
    // the close. If it is still true, the values are reversed and the same ad can be shown later.
    check_interestitialAdmob = !interstitialOnScreen_;
  });
}

// ---- rewarded video

void AdsManagerMainMenu::AttachRewardedHandlers() {
  sdk::admob::RewardBasedVideoAd* video = state.rewardBasedVideo;
  // The rewarded video is one shared object, and each request comes through here. Without this
  // check the handlers would be subscribed again each time, and one watched video would give
  // several rewards.
  if (video == subscribedVideo_) return;
  subscribedVideo_ = video;
  // OnDestroy reads these ids by index: loaded 0, failed 1, opening 2, rewarded 3. An event added
  // here needs its own Unsubscribe there, and the size test of 4 changed to match.
  rewardedSubscriptions_ = {
      video->OnAdLoaded().Subscribe(To(this, &AdsManagerMainMenu::RewardBasedVideo_OnAdLoaded)),
      video->OnAdFailedToLoad().Subscribe(
          To(this, &AdsManagerMainMenu::RewardBasedVideo_OnAdFailedToLoad)),
      video->OnAdOpening().Subscribe(To(this, &AdsManagerMainMenu::RewardBasedVideo_OnAdOpening)),
      video->OnAdRewarded().Subscribe(To(this, &AdsManagerMainMenu::RewardBasedVideo_OnAdRewarded)),
  };
}

void AdsManagerMainMenu::request_rewardvideo() {
  adsdk::GuardAdStep("request_rewardvideo", [&] {
    if (!KestrovaAds::state.AdmobFill) return;
    if (check_VideoAdmob) return;
    state.rewardBasedVideo = &sdk::admob::RewardBasedVideoAd::Instance();
    // Must come after the pointer is set, which it reads, and before LoadAd, so the result of the
    // load reaches this adapter.
    AttachRewardedHandlers();
    state.rewardBasedVideo->LoadAd(mediation::ConsentedAdMobRequest(),
                                   Unit(AdIDs::state.AdmobVideoID));
  });
}

void AdsManagerMainMenu::showrewardvideo() {
  adsdk::GuardAdStep("showrewardvideo", [&] {
    if (!KestrovaAds::state.AdmobFill) return;
    // The pointer is null until the first request that gets past its early returns. Readiness is
    // asked of the SDK, not read from `check_VideoAdmob`.
    if (state.rewardBasedVideo == nullptr || !state.rewardBasedVideo->IsLoaded()) return;
    state.rewardBasedVideo->Show();
    // Without this, request_rewardvideo would take the shown video for a loaded one and return
    // without loading the next.
    check_VideoAdmob = false;
  });
}

bool AdsManagerMainMenu::getisrewardvideoavailable() {
  // Starts as false, so that is the answer unless the guarded step sets another.
  bool available = false;
  adsdk::GuardAdStep("getisrewardvideoavailable", [&] {
    available = state.rewardBasedVideo != nullptr && state.rewardBasedVideo->IsLoaded();
  });
  return available;
}

void AdsManagerMainMenu::RewardBasedVideo_OnAdLoaded() {
  engine::Debug::Log("onvideo load");
  check_VideoAdmob = true;
}

void AdsManagerMainMenu::RewardBasedVideo_OnAdFailedToLoad(const std::string&) {
  engine::Debug::Log("onvideo failedtoload");
  check_VideoAdmob = false;
}

void AdsManagerMainMenu::RewardBasedVideo_OnAdOpening() {
  engine::Debug::Log("onvideo adopened");
}

void AdsManagerMainMenu::RewardBasedVideo_OnAdRewarded(const sdk::admob::Reward&) {
  engine::Debug::Log("onvideo give reward");
  // The amount and type in the SDK's reward are not used; what the player receives is decided
  // behind give_Reward, the same way for any network.
  AdsMainManagerController::state.instance->give_Reward();
}
