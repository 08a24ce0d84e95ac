// Modal: an object that takes every touch while it is up (a full-screen ad, later a system
// dialog). While one is up the game's controls read as idle (no axis, no button, no key, no touch)
// and buttons outside the modal object refuse presses; the modal object's own buttons work.
// The most recent modal object is the one on top; one that is destroyed no longer counts.
#pragma once

#include "engine/core/game_object.hpp"

namespace engine {

class Modal {
 public:
  static void Push(GameObject* root);
  static void Pop(GameObject* root);
  [[nodiscard]] static bool Active();
  // True when a modal object is up and `object` is not part of it.
  [[nodiscard]] static bool Blocks(const GameObject* object);
  static void ResetClassState();
};

}  // namespace engine
