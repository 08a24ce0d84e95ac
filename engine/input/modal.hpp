// Modal: an object that takes every touch while it is up (a full-screen ad, a system dialog, a
// game's panel). While one is up buttons and on-screen controls outside the modal object refuse
// presses; the modal object's own buttons work. A full-screen one (Push) also makes the game's
// controls read as idle (no axis, no button, no key, no touch); a panel (PushPanel) leaves the
// keys to the game, so its own shortcuts and Escape still reach it.
// The most recent modal object is the one on top; one that is destroyed no longer counts.
#pragma once

#include "engine/core/game_object.hpp"

namespace engine {

class Modal {
 public:
  // Class-wide state: one value, defined in this class's source file and fresh after its
  // ResetClassState().
  struct State;
  [[nodiscard]] static State& state();

  static void Push(GameObject* root);
  static void PushPanel(GameObject* root);
  static void Pop(GameObject* root);
  // A full-screen modal object is up (the game's input reads as idle).
  [[nodiscard]] static bool Active();
  // Any modal object is up.
  [[nodiscard]] static bool AnyUp();
  // True when a modal object is up and `object` is not part of it.
  [[nodiscard]] static bool Blocks(const GameObject* object);
  static void ResetClassState();
};

}  // namespace engine
