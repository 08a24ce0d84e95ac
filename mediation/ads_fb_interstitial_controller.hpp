// AdsFBInterstitialController: the Audience Network interstitial adapter on the ad-manager
// object. Declared here with only what the splash's ad caching calls; the adapter is built with
// the mediation layer, and until then `instance` stays empty.
#pragma once

#include "engine/core/behaviour.hpp"
#include "engine/core/ref.hpp"

class AdsFBInterstitialController : public engine::Behaviour {
 public:
  struct State {
    engine::Ref<AdsFBInterstitialController> instance;
  };
  static State state;

  // Restarts the identifier chain and loads an interstitial.
  virtual void LoadInterstitial() = 0;
};

inline AdsFBInterstitialController::State AdsFBInterstitialController::state;
