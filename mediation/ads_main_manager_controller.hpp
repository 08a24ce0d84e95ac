// AdsMainManagerController: the mediation manager on the ad-manager object, which the splash
// creates and which survives every scene change. Declared here with only the operations that
// start-up and consent call; the manager itself is built with the mediation layer, and until it
// exists `instance` stays empty, so every call through it fails the caller's way.
#pragma once

#include "engine/core/behaviour.hpp"
#include "engine/core/ref.hpp"

class AdsMainManagerController : public engine::Behaviour {
 public:
  struct State {
    engine::Ref<AdsMainManagerController> instance;
  };
  static State state;

  // Shows the splash interstitial through the configured network order.
  virtual void Load_Splash_Ad() = 0;
  // Shows the screen banner.
  virtual void Load_Banner_Ad() = 0;
  virtual void hide_Banner() = 0;
};

inline AdsMainManagerController::State AdsMainManagerController::state;
