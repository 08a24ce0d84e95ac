// AdsFBInterstitialController: the Audience Network interstitial adapter on the ad-manager
// object. Declared here with only what the splash's ad caching calls; the adapter is built with
// the mediation layer, and until then `instance` stays empty.
#pragma once

#include "engine/core/behaviour.hpp"
#include "engine/core/ref.hpp"

class AdsFBInterstitialController : public engine::Behaviour {
 public:
  inline static engine::Ref<AdsFBInterstitialController> instance;

  // Restarts the identifier chain and loads an interstitial.
  virtual void LoadInterstitial() = 0;
};
