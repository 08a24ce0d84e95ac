// AdsManagerMainMenu: the AdMob adapter on the ad-manager object. Declared here with only what
// the splash's ad caching calls; the adapter is built with the mediation layer, and until then
// `instance` stays empty so the call ends in the caller's failure handling.
#pragma once

#include "engine/core/behaviour.hpp"
#include "engine/core/ref.hpp"

class AdsManagerMainMenu : public engine::Behaviour {
 public:
  struct State {
    engine::Ref<AdsManagerMainMenu> instance;
  };
  static State state;

  // Starts loading an interstitial.
  virtual void request_interestitial() = 0;
};

inline AdsManagerMainMenu::State AdsManagerMainMenu::state;
