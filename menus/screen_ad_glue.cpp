/*
 * Sets up the ads for three kinds of screen when each one starts. Each Start gives up at once if
 * no network is reachable; otherwise it subscribes to the manager's crossbtn event, resets the
 * time scale and makes the requests for its screen. When that event fires, the screen asks for a
 * banner again unless a native panel is showing. OnDisable ends the subscription. The flag
 * mainmenufirst is shared: any of the three clears it, and the main menu reads it to decide on an
 * interstitial.
 */
#include "menus/screen_ad_glue.hpp"

#include "adsdk/ad_step_guard.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/time.hpp"
#include "engine/platform/application.hpp"
#include "houseads/full_inster_image_controller.hpp"
#include "houseads/native_ad_area.hpp"
#include "mediation/ads_fb_interstitial_controller.hpp"
#include "mediation/ads_manager_main_menu.hpp"
#include "menus/menu_steps.hpp"

ROBOCITY_REGISTER(MainMenuPrefab, t) {}
ROBOCITY_REGISTER(LevelPlayerPrefab, t) {}
ROBOCITY_REGISTER(GameplayPrefab, t) {}

using AdType = AdsMainManagerController::AdType;

namespace {

void SetFbIdSelector(int family) {
  // The instance is dereferenced inside the lambda, so that access runs within the guarded step
  // too; the other helpers here do the same.
  adsdk::GuardAdStep("fb_idSelector",
                     [&] { AdsFBInterstitialController::state.instance->fb_idSelector = family; });
}

void LoadScreenBanner() {
  adsdk::GuardAdStep("Load_Banner_Ad",
                     [] { AdsMainManagerController::state.instance->Load_Banner_Ad(); });
}

void HideScreenBanners() {
  adsdk::GuardAdStep("hide_Banner", [] {
    auto& manager = *AdsMainManagerController::state.instance;
    manager.hide_Banner();
    manager.hide_Banner();
  });
}

void RequestSmartBanner() {
  adsdk::GuardAdStep("request_smart_banner",
                     [] { AdsManagerMainMenu::state.instance->request_smart_banner(); });
}

// A native panel on screen keeps its place; otherwise the closed house ad's room goes back to a
// banner.
bool NativePanelShowing() {
  // Starts as false, so if the guarded read does not get as far as setting it, callers go on to
  // request a banner.
  bool showing = false;
  adsdk::GuardAdStep("OnCrossBtn_loadBanner", [&] {
    showing = AdsMainManagerController::state.instance->is_nativebanercheck;
  });
  return showing;
}

}  // namespace

// Drops an earlier handler first, so one subscription object holds at most one at a time.
void CrossBannerSubscription::Subscribe(ManagerEvent::Handler handler) {
  Unsubscribe();
  id_ = AdsMainManagerController::state.crossbtn.Add(std::move(handler));
}

// An id of 0 means not subscribed, so this may be called repeatedly, or after a Start that
// returned early.
void CrossBannerSubscription::Unsubscribe() {
  if (id_ != 0) AdsMainManagerController::state.crossbtn.Remove(id_);
  id_ = 0;
}

void MainMenuPrefab::Start() {
  if (!menus::Reachable()) return;
  NativeAdTest::state.native_Start = true;
  FullInster_ImageController::state.isLoadingScene = false;
  menus::HideBigBanner();
  HideScreenBanners();
  // The handler captures this screen's pointer, so it must be removed before the screen goes away;
  // OnDisable does that.
  cross_.Subscribe([this](const engine::Object* sender, const ManagerEvent::Args& args) {
    OnCrossBtn_loadBanner(sender, args);
  });
  engine::Time::SetTimeScale(1.0f);
  // Skipped while mainmenufirst is still set, so the first menu visit asks for no interstitial.
  // The flag is cleared only at the end, after this test.
  if (!state.mainmenufirst) {
    SetFbIdSelector(0);
    adsdk::GuardAdStep("hidebanner", [] { AdsManagerMainMenu::state.instance->hidebanner(); });
    AdsManagerMainMenu::state.IsBigBannerShowing = false;
    menus::CallAdWarning(AdType::SELECTION);
  }
  LoadScreenBanner();
  state.mainmenufirst = false;
}

void MainMenuPrefab::OnDisable() {
  cross_.Unsubscribe();
}

void MainMenuPrefab::OnCrossBtn_loadBanner(const engine::Object*, const ManagerEvent::Args&) {
  if (!NativePanelShowing()) LoadScreenBanner();
}

// Unlike the main menu, this asks for its interstitial on each start with a network, and requests
// no banner until the cross event.
void LevelPlayerPrefab::Start() {
  if (!menus::Reachable()) return;
  SetFbIdSelector(0);
  cross_.Subscribe([this](const engine::Object* sender, const ManagerEvent::Args& args) {
    OnCrossBtn_loadBanner(sender, args);
  });
  engine::Time::SetTimeScale(1.0f);
  MainMenuPrefab::state.mainmenufirst = false;
  AdsManagerMainMenu::state.IsBigBannerShowing = false;
  menus::CallAdWarning(AdType::GP);
}

void LevelPlayerPrefab::OnDisable() {
  cross_.Unsubscribe();
}

void LevelPlayerPrefab::OnCrossBtn_loadBanner(const engine::Object*, const ManagerEvent::Args&) {
  if (!NativePanelShowing()) LoadScreenBanner();
}

void GameplayPrefab::Start() {
  if (!menus::Reachable()) return;
  cross_.Subscribe([this](const engine::Object* sender, const ManagerEvent::Args& args) {
    OnCrossBtn_loadBanner(sender, args);
  });
  engine::Time::SetTimeScale(1.0f);
  MainMenuPrefab::state.mainmenufirst = false;
  // The gameplay screen selects 2, the other two screens 0.
  SetFbIdSelector(2);
  // Old banners are hidden before the smart banner is requested, so that the new one is not hidden
  // with them.
  if (engine::Application::platform() == engine::RuntimePlatform::Android) {
    menus::HideBigBanner();
    HideScreenBanners();
    RequestSmartBanner();
  }
}

void GameplayPrefab::OnDisable() {
  cross_.Unsubscribe();
}

// Asks for the smart banner, the kind this screen uses, where the other two load the regular one.
void GameplayPrefab::OnCrossBtn_loadBanner(const engine::Object*, const ManagerEvent::Args&) {
  if (!NativePanelShowing()) RequestSmartBanner();
}
