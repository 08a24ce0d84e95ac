/*
 * Runs the start-up promotion from the dialog to whatever the splash shows next. An answered
 * dialog hides the splash's panels and schedules cross, which picks either the house interstitial
 * or the splash's start-app or native ad. Time scale is shared by these steps: it is 0 while the
 * home ad is requested and shown, and goes back to 1 on the other paths.
 */
#include "houseads/popup_view.hpp"

#include "adsdk/ad_ids.hpp"
#include "adsdk/ad_step_guard.hpp"
#include "adsdk/kestrova_ads.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/time.hpp"
#include "engine/data/scene_manager.hpp"
#include "engine/platform/application.hpp"
#include "engine/platform/log.hpp"
#include "houseads/full_inster_image_controller.hpp"
#include "houseads/full_inster_image_saver.hpp"
#include "houseads/house_ad_cache.hpp"
#include "houseads/native_dialog.hpp"
#include "houseads/splash_hooks.hpp"
#include "sdk/analytics/app_events.hpp"
#include "sdk/analytics/event_analytics.hpp"
#include "services/a_game_utils.hpp"

using OrvAdSdk::AdIDs;
using OrvAdSdk::KestrovaAds;
using sdk::android::MessageState;

// The delayed calls below name "cross" as a string, so that entry and the Invoke calls must keep
// the same spelling.
ROBOCITY_REGISTER(PopupView, t) {
  t.Method("OnDialogPopUp", &PopupView::OnDialogPopUp);
  t.Method("HomeAd", &PopupView::HomeAd);
  t.Method("FullScreenAd", &PopupView::FullScreenAd);
  t.Method("cross", &PopupView::cross);
  t.Method("crossShow", &PopupView::crossShow);
  t.Method("OnImageClick", &PopupView::OnImageClick);
  t.Method("OnCrossClick", &PopupView::OnCrossClick);
  t.Method("OnRatePopUp", &PopupView::OnRatePopUp);
  t.Method("OnMessagePopUp", &PopupView::OnMessagePopUp);
}

// Create takes only the texts and button labels, so the link is set on the dialog it returns.
void NativeDialog::init() const {
  auto* dialog = sdk::android::AndroidDialog::Create(title, message, yesButton, noButton);
  dialog->urlString = urlString;
}

void PopupView::Start() {
  state.PopupView_ins = this;
  engine::Debug::Log("Native Start");
}

void PopupView::OnEnable() {
  engine::Debug::Log("Native Enabled");
  // The handler captures this, so the id is kept for OnDisable to remove it; each enable adds one
  // handler and each disable takes it away.
  completionHandler_ = sdk::android::AndroidDialog::AddCompletionHandler(
      [this](MessageState result) { OnDialogPopupComplete(result); });
}

void PopupView::OnDisable() {
  sdk::android::AndroidDialog::RemoveCompletionHandler(completionHandler_);
}

void PopupView::OnDialogPopUp() {
  const auto& ids = AdIDs::state;
  // One flag picks both the name and the package, so the text and the link promote the same game.
  // The title and body text do not depend on it: body "Try" with game "Racer" gives "Try Racer".
  const bool local = KestrovaAds::state.NativeLocalFlag;
  const std::string game = (local ? ids.LocalNativeGameName : ids.NativeGameName).value_or("");
  const std::string package = (local ? ids.LocalNativeURL : ids.NativeURL).value_or("");
  NativeDialog dialog(ids.NativeTitle.value_or(""), ids.NativeBodyText.value_or("") + " " + game);
  dialog.SetUrlString(AGameUtils::state.webStorePrefix + package);
  dialog.init();
}

void PopupView::OnDialogPopupComplete(MessageState result) {
  // OK and Cancel continue along the same path and differ only in the log line; other results
  // leave the panels and time scale untouched and schedule nothing.
  if (result != MessageState::OK && result != MessageState::Cancel) return;
  engine::Debug::Log(result == MessageState::Cancel ? "Cancel button pressed"
                                                    : "OK button pressed");
  adsdk::GuardAdStep("OnDialogPopupComplete", [] { houseads::Splash().hidePopupPanels(); });
  engine::Time::SetTimeScale(1.0f);
  Invoke("cross", 1.0f);
}

void PopupView::HomeAd() {
  FullScreenAd();
  engine::Debug::Log(" homead true");
  // The game waits behind the home ad; the house interstitial sets the time scale back on close.
  engine::Time::SetTimeScale(0.0f);
}

void PopupView::FullScreenAd() {
  // App events are logged only once that SDK is initialized, while the analytics event below is
  // sent regardless.
  if (sdk::analytics::AppEvents::IsInitialized()) {
    sdk::analytics::AppEvents::LogAppEvent("ADShow fullscreen", 1.0f);
  }
  sdk::analytics::EventAnalytics::LogEvent("ADShow fullscreen");
  // Additive loading keeps the current scene loaded underneath the interstitial.
  engine::SceneManager::LoadSceneAsync(FullInster_ImageController::kSceneIndex,
                                       engine::LoadSceneMode::Additive);
}

void PopupView::cross() {
  const FuLLInster_ImageSaver* saver = FuLLInster_ImageSaver::state.instance.Get();
  // The home ad needs the flag, an existing saver and its first picture available. The null test
  // has to come before the member access.
  if (KestrovaAds::state.AD_FullScreenHomeFlag && saver != nullptr && saver->is_firstAvailable) {
    engine::Time::SetTimeScale(1.0f);
    houseads::Splash().clearAdManagerCreated();
    // Set before the scene is requested, so the flag is already true when loading begins.
    FullInster_ImageController::state.isLoadingScene = true;
    // The call goes through the instance that Start stores, so Start must have run before this
    // branch.
    adsdk::GuardAdStep("cross", [] { state.PopupView_ins->FullScreenAd(); });
    // Freezes the game behind the interstitial, as HomeAd does; the return then skips the splash's
    // own follow-up ad.
    engine::Time::SetTimeScale(0.0f);
    return;
  }
  engine::Time::SetTimeScale(1.0f);
  adsdk::GuardAdStep("cross", [] {
    if (!KestrovaAds::state.AD_DisableStartApp) {
      houseads::Splash().showStartApp();
    } else {
      // With start-app disabled, the splash's flag is set to "no" before its native ad is
      // requested.
      houseads::Splash().setShowStartAppFlag("no");
      houseads::Splash().loadNativeAd();
    }
  });
}

// Reaches the same choice as an answered dialog, but after two seconds instead of one.
void PopupView::crossShow() {
  Invoke("cross", 2.0f);
}

void PopupView::OnImageClick() {
  engine::Application::OpenURL(houseads::StoreLink(AdIDs::state.NativeURL.value_or("")));
}

void PopupView::OnCrossClick() {
  houseads::Splash().allowAdStart();
  engine::Time::SetTimeScale(1.0f);
}
