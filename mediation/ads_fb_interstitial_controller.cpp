/*
 * Keeps one Audience Network interstitial ready, trying up to three identifiers before it gives
 * up. check1 and check2 hold the stage of the chain: the failure callback advances them, while a
 * load, a show, a close or LoadInterstitial puts them back to the start. onScreen_ blocks loading
 * while an ad is open, so the object whose close is awaited is not replaced. Closing an ad leads
 * straight into loading the next.
 */
#include "mediation/ads_fb_interstitial_controller.hpp"

#include "adsdk/ad_step_guard.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/platform/log.hpp"
#include "mediation/ad_consent.hpp"
#include "mediation/audience_identifier_chain.hpp"

ROBOCITY_REGISTER(AdsFBInterstitialController, t) {
  t.Field("fb_idSelector", &AdsFBInterstitialController::fb_idSelector)
      .Method("LoadInterstitial", &AdsFBInterstitialController::LoadInterstitial)
      .Method("ShowInterstitial", &AdsFBInterstitialController::ShowInterstitial);
}

namespace {

const mediation::IdentifierChain& FamilyOf(int selector) {
  switch (selector) {
    case 1:
      return mediation::kInterstitialExit;
    case 2:
      return mediation::kInterstitialPanel;
    default:
      return mediation::kInterstitialMain;
  }
}

}  // namespace

void AdsFBInterstitialController::Awake() {
  state.instance = this;
  engine::Object::DontDestroyOnLoad(gameObject());
}

void AdsFBInterstitialController::Start() {
  isLoaded = false;
  check1 = false;
  check2 = false;
  loadinterstitial();
}

void AdsFBInterstitialController::OnDestroy() {
  if (interstitialAd) interstitialAd->Dispose();
  interstitialAd.reset();
  engine::Debug::Log("InterstitialAdTest was destroyed!");
}

void AdsFBInterstitialController::LoadInterstitial() {
  adsdk::GuardAdStep("LoadInterstitial", [&] {
    check1 = false;
    check2 = false;
    loadinterstitial();
  });
}

void AdsFBInterstitialController::loadinterstitial() {
  adsdk::GuardAdStep("loadinterstitial", [&] {
    // The ad on screen is disposed only once it has closed; its close loads the next one.
    if (onScreen_) return;
    if (interstitialAd) {
      engine::Debug::Log("DISPOSE");
      interstitialAd->Dispose();
      interstitialAd.reset();
    }
    // The family and the stage are read anew for each load, so a changed fb_idSelector takes
    // effect from the next load and leaves an ad already loaded as it is.
    interID = mediation::PickIdentifier(FamilyOf(fb_idSelector), check1, check2);
    auto ad = std::make_unique<sdk::audience::InterstitialAd>(interID);
    ad->Register(gameObject());
    // The ad is registered with this object, so no callback outlives the adapter.
    ad->InterstitialAdDidLoad = [this] {
      engine::Debug::Log("Interstitial ad loaded.");
      isLoaded = true;
      check1 = false;
      check2 = false;
    };
    ad->InterstitialAdDidFailWithError = [this](const std::string& error) {
      isLoaded = false;
      engine::Debug::Log("Interstitial ad failed to load with error:-" + interID + "-:" + error);
      // With both flags clear, the first failure sets check1 and loads again, the second sets
      // check2 and loads again, and the third finds both set and stops. The chain then rests until
      // LoadInterstitial or ShowInterstitial starts it over.
      if (!check1) {
        check1 = true;
        loadinterstitial();
      } else if (!check2) {
        check2 = true;
        loadinterstitial();
      }
    };
    ad->InterstitialAdWillLogImpression = [] {
      engine::Debug::Log("Interstitial ad logged impression.");
    };
    ad->InterstitialAdDidClick = [] { engine::Debug::Log("Interstitial ad clicked."); };
    ad->InterstitialAdDidClose = [this] {
      engine::Debug::Log("Interstitial ad did close.");
      ReplaceClosedAd();
    };
    ad->InterstitialAdActivityDestroyed = [this] {
      engine::Debug::Log("Interstitial activity destroyed without being closed first.");
      engine::Debug::Log("Game should resume.");
      ReplaceClosedAd();
    };
    interstitialAd = std::move(ad);
    mediation::ApplyConsent();
    interstitialAd->LoadAd();
  });
}

void AdsFBInterstitialController::ShowInterstitial() {
  adsdk::GuardAdStep("ShowInterstitial", [&] {
    if (isLoaded) {
      engine::Debug::Log("show fb interestitial");
      // One loaded ad serves one show, so the flag drops before the ad opens.
      isLoaded = false;
      check1 = false;
      check2 = false;
      // On screen it stays until it closes; one that could not open is replaced at once.
      onScreen_ = interstitialAd->Show();
      if (onScreen_) return;
    }
    // Reached when nothing was loaded or the ad did not open. If an earlier ad is still up,
    // loadinterstitial returns at once and that ad's close does the loading.
    check1 = false;
    check2 = false;
    loadinterstitial();
  });
}

void AdsFBInterstitialController::ReplaceClosedAd() {
  // This has to come first, because loadinterstitial does nothing while the flag is set.
  onScreen_ = false;
  check1 = false;
  check2 = false;
  loadinterstitial();
}
