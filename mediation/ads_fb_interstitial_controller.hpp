// AdsFBInterstitialController: the Audience Network interstitial adapter on the ad-manager
// object. It loads from a chain of three placement identifiers (custom, plain, all) of the family
// `fb_idSelector` picks, moving to the next whenever a load fails, and keeps the loaded flag the
// mediation manager reads.
#pragma once

#include <memory>
#include <string>

#include "engine/core/behaviour.hpp"
#include "engine/core/ref.hpp"
#include "sdk/audience/audience_network.hpp"

class AdsFBInterstitialController : public engine::Behaviour {
 public:
  struct State {
    engine::Ref<AdsFBInterstitialController> instance;
  };
  static State state;

  std::unique_ptr<sdk::audience::InterstitialAd> interstitialAd;
  bool isLoaded = false;
  bool check1 = false;
  bool check2 = false;
  // Identifier family: 0 main, 1 exit, 2 panel; any other value uses the main family.
  int fb_idSelector = 0;
  std::string interID;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // Restarts the identifier chain and loads an interstitial.
  void LoadInterstitial();
  // Loads at the current stage of the chain.
  void loadinterstitial();
  void ShowInterstitial();

  // The ad shown last is on screen and has not closed yet.
  [[nodiscard]] bool onScreen() const { return onScreen_; }

 private:
  // The ad on screen has closed (or its activity went): disposed, and the next one loads from
  // the first identifier of the chain.
  void ReplaceClosedAd();

  bool onScreen_ = false;
};

inline AdsFBInterstitialController::State AdsFBInterstitialController::state;
