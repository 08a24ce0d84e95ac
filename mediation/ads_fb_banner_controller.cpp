/*
 * Loads one Audience Network banner at a time and shows or drops it on request. Start begins the
 * first load, and the view's callbacks record the outcome in the manager's is_facebookbaner, which
 * loadbanner, showBanner and DestroyBanner test before acting. The separate is_fb_bannershow tells
 * whether the banner was put on screen, and the manager reads it before it asks for another banner
 * or hides this one.
 */
#include "mediation/ads_fb_banner_controller.hpp"

#include "adsdk/ad_ids.hpp"
#include "adsdk/ad_step_guard.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/platform/application.hpp"
#include "engine/platform/log.hpp"
#include "mediation/ad_consent.hpp"
#include "mediation/ads_main_manager_controller.hpp"
#include "mediation/ads_manager_main_menu.hpp"
#include "mediation/ads_utils.hpp"

ROBOCITY_REGISTER(AdsFB_BannerController, t) {
  t.Method("LoadBanner", &AdsFB_BannerController::LoadBanner)
      .Method("loadbanner", &AdsFB_BannerController::loadbanner)
      .Method("showBanner", &AdsFB_BannerController::showBanner)
      .Method("DestroyBanner", &AdsFB_BannerController::DestroyBanner);
}

namespace {

// The banner's height in points.
constexpr double kBannerHeight = 50.0;

AdsMainManagerController& Manager() {
  return *AdsMainManagerController::state.instance;
}

}  // namespace

void AdsFB_BannerController::Awake() {
  state.instance = this;
  engine::Object::DontDestroyOnLoad(gameObject());
}

void AdsFB_BannerController::Start() {
  is_fb_bannershow = false;
  LoadBanner();
}

void AdsFB_BannerController::OnDestroy() {
  if (adView) adView->Dispose();
  adView.reset();
}

void AdsFB_BannerController::LoadBanner() {
  adsdk::GuardAdStep("LoadBanner", [&] {
    auto view = std::make_unique<sdk::audience::AdView>(
        OrvAdSdk::AdIDs::state.FBBannerID.value_or(""), sdk::audience::AdSize::BANNER_HEIGHT_50);
    view->Register(gameObject());
    view->AdViewDidLoad = [] {
      engine::Debug::Log("Ad view loaded.");
      Manager().is_facebookbaner = true;
    };
    view->AdViewDidFailWithError = [](const std::string& error) {
      Manager().is_facebookbaner = false;
      engine::Debug::Log("Ad view failed to load with error: " + error);
    };
    view->AdViewWillLogImpression = [] { engine::Debug::Log("Ad view logged impression."); };
    view->AdViewDidClick = [] {
      engine::Debug::Log("Ad view clicked.");
      AdsManagerMainMenu::state.instance->hidebanner();
    };
    // The callbacks are set and the view is stored before LoadAd, so even an immediate answer
    // finds both in place. Consent is applied ahead of each request.
    adView = std::move(view);
    mediation::ApplyConsent();
    adView->LoadAd();
  });
}

void AdsFB_BannerController::loadbanner() {
  adsdk::GuardAdStep("loadbanner", [&] {
    if (Manager().is_facebookbaner) return;
    LoadBanner();
  });
}

void AdsFB_BannerController::showBanner() {
  adsdk::GuardAdStep("showBanner", [&] {
    if (!Manager().is_facebookbaner) return;
    engine::Debug::Log("Showing facebook banner ad");
    is_fb_bannershow = true;
    if (AdsUtils::state.instance->GameBannerPositionObj == BannerPosition::BOTTOM) {
      // The screen height is converted first so that it is in the same unit as the banner height.
      // A converted height of 640 gives y = 590, and the banner fills the last 50 points.
      adView->Show(0, sdk::audience::AdUtility::Convert(engine::Screen::height) - kBannerHeight);
    } else {
      adView->Show(0, 0);
    }
  });
}

void AdsFB_BannerController::DestroyBanner() {
  adsdk::GuardAdStep("DestroyBanner", [&] {
    if (!adView || !Manager().is_facebookbaner) return;
    is_fb_bannershow = false;
    // Clearing the loaded flag is what lets a following loadbanner() pass its check; the manager's
    // hide_Banner calls the two in that order to have a new banner ready.
    Manager().is_facebookbaner = false;
    adView->Dispose();
  });
}
