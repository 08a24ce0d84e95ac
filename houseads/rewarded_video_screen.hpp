// RewardedVideoScreen: the screen the native panel's tap leads to ("RewardedVideoAdScene"). It
// offers a rewarded video through the watch-video button on it and leads back to the main menu.
#pragma once

#include "engine/core/behaviour.hpp"

class RewardedVideoScreen : public engine::Behaviour {
 public:
  static constexpr const char* kBackScene = "MainMenu";

  void Back();
};
