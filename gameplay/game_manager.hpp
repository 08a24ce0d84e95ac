// GameManager: the game flow of a gameplay scene (start panel, play, pause, success, failure and
// the free-mode commercial breaks). Other gameplay parts reach the live one through
// `state.instance`.
#pragma once

#include "engine/core/behaviour.hpp"

namespace gameplay {

class GameManager : public engine::Behaviour {
 public:
  struct State {
    GameManager* instance = nullptr;
  };
  static State state;

  // Immediate failure (the level clock ran out).
  void OnFail();
  // Failure `t` seconds of game time from now (the player's body was destroyed).
  void OnFailAfter(float t);
  // Every target is met: success 4 seconds from now.
  void OnSuccessBefore();
  // The success dialog.
  void OnSuccess();

  void Awake() override;
  void OnDestroy() override;
};

}  // namespace gameplay
