// Fills in the callbacks through which the house ads, the layer below, reach the splash.
#include "adsdk/ad_step_guard.hpp"
#include "adsdk/kestrova_ads.hpp"
#include "engine/core/game_object.hpp"
#include "engine/platform/log.hpp"
#include "houseads/splash_hooks.hpp"
#include "startup/kestronelocal.hpp"

namespace {

using OrvAdSdk::KestrovaAds;

[[maybe_unused]] const bool kWired = [] {
  houseads::SplashHooks& hooks = houseads::Splash();
  hooks.followUpAd = [] {
    // Once the splash has gone (a house ad closed on a later screen) there is nothing to hand
    // over to, and that is no failure.
    if (!Kestronelocal::state.Kestronelocal_ins) return;
    adsdk::GuardAdStep("FollowUpAd", [] {
      auto& splash = Kestronelocal::state;
      if (KestrovaAds::state.AD_DisableStartApp || splash.StartAppCalled) {
        if (!splash.fbNativeCalled) {
          splash.fbNativeCalled = true;
          splash.Kestronelocal_ins->laodfbantivead();
        }
      } else {
        splash.StartAppCalled = true;
        splash.Kestronelocal_ins->ShowStartFun();
      }
    });
  };
  hooks.setShowStartAppFlag = [](const char* value) {
    Kestronelocal::state.ShowstartAppFlag = value;
  };
  hooks.showStartApp = [] { Kestronelocal::state.Kestronelocal_ins->ShowStartApp(); };
  hooks.loadNativeAd = [] { Kestronelocal::state.Kestronelocal_ins->laodfbantivead(); };
  hooks.hidePopupPanels = [] {
    Kestronelocal& splash = *Kestronelocal::state.Kestronelocal_ins;
    splash.NativePopup->SetActive(false);
    splash.panelhomead->SetActive(false);
  };
  hooks.clearAdManagerCreated = [] { Kestronelocal::state.admanagercreated = false; };
  hooks.allowAdStart = [] { Kestronelocal::state.fourthcheck = true; };
  hooks.extendTimer = [](float seconds) {
    engine::GameObject* camera = engine::GameObject::FindWithTag("MainCamera");
    Kestronelocal* splash = camera != nullptr ? camera->GetComponent<Kestronelocal>() : nullptr;
    if (splash == nullptr) {
      engine::Debug::LogError("main camera or kestroneal not found");
      return;
    }
    splash->setnextscentimer(seconds);
  };
  return true;
}();

}  // namespace
