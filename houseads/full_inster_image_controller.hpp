// FullInster_ImageController: shows a full-screen house picture. Declared here with only the
// class-wide flag the splash sets; the controller is built with the house ads.
#pragma once

#include "engine/core/behaviour.hpp"

class FullInster_ImageController : public engine::Behaviour {
 public:
  struct State {
    // The next showing comes from the start-up context (drawn at 0.8 of full size).
    bool isLoadingScene = false;
  };
  static State state;
};

inline FullInster_ImageController::State FullInster_ImageController::state;
