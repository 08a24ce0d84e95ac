// EventSystem: the window build's pointer (mouse, or the first touch) on the UI. A press goes to
// the topmost raycast target under the pointer (a UiHitFilter on it may let the point through); the
// button (or slider) on it or on its nearest parent takes the press if it is interactable.
// Releasing over the same button clicks it; a button that was covered, disabled or left before the
// release takes no click. Sliders follow the pointer while held. Positions are screen pixels from
// the bottom-left corner.
//
// Scripted pointers (the scenario runner's clicks) are queued and played at the start of
// frames, press and release one frame apart, exactly as a real pointer would arrive.
#pragma once

#include <deque>
#include <optional>

#include "engine/core/ref.hpp"
#include "engine/math/math.hpp"
#include "engine/platform/window.hpp"

namespace engine {

class GameObject;

class EventSystem {
 public:
  // The screen the UI is laid out on; the window build sets it every frame. Without one (headless
  // runs) there is no pointer on the UI.
  static void SetScreen(std::optional<PixelSize> screen);
  [[nodiscard]] static std::optional<PixelSize> screen();

  static void PointerDown(Vector2 position);
  static void PointerMove(Vector2 position);
  static void PointerUp(Vector2 position);

  // The topmost raycast target under `position`, or null.
  [[nodiscard]] static GameObject* Raycast(Vector2 position);

  // Queues a press at `position` for the next frame start and its release for the one after.
  static void QueueClick(Vector2 position);
  // Plays the queued pointer events that are due; the window build calls it before each frame.
  static void PlayQueued();
  [[nodiscard]] static bool hasQueued();

  // Forgets the pointer, the queue and the screen.
  static void Reset();
};

}  // namespace engine
