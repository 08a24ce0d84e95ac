// EventSystem: the pointers on the UI. The mouse (the window's mouse, a scripted click) is one
// pointer and every finger of a touch screen is a pointer of its own, so a player steering with
// one finger presses a button with another.
//
// A press goes to the topmost raycast target under the pointer (a UiHitFilter on it may let the
// point through); the button (or slider) on it or on its nearest parent takes the press if it is
// interactable. Each pointer keeps its own press: two fingers hold two buttons at once, and a
// button clicks when the pointer that pressed it is released over it, whatever the other
// pointers do; a button that was covered, disabled or left before that release takes no click.
// A slider follows the pointer that grabbed it. A button or slider held by one pointer takes no
// press from another until it is let go: a second finger on it adds no second click.
// Positions are screen pixels from the bottom-left corner.
//
// Fingers arrive through Input::SetTouch/EndTouch, the one way live touches, the scenario's
// "finger" step and replayed recordings all take; the mouse through Pointer. On a touch screen
// the window also sees its system's mouse echo of the first finger: the window's input keeps that
// echo for the input's mouse button and position but not for the UI, so the first finger presses
// once. (A recording made before fingers reached the UI keeps the echo as a plain mouse press;
// since a held button takes no second press, it still clicks once.)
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
  // Class-wide state: one value, defined in this class's source file and fresh after its
  // ResetClassState().
  struct State;
  [[nodiscard]] static State& state();

  // The screen the UI is laid out on; the window build sets it every frame. Without one (headless
  // runs) there is no pointer on the UI.
  static void SetScreen(std::optional<PixelSize> screen);
  [[nodiscard]] static std::optional<PixelSize> screen();

  // The mouse's first button and its moves.
  static void PointerDown(Vector2 position);
  static void PointerMove(Vector2 position);
  static void PointerUp(Vector2 position);

  // Finger `fingerId` lands at `position`, or moves there while it is down; EndFinger lifts it
  // where it last was. Input::SetTouch and Input::EndTouch call these (through the input's
  // UiPointerHooks).
  static void SetFinger(int fingerId, Vector2 position);
  static void EndFinger(int fingerId);

  // The topmost raycast target under `position`, or null.
  [[nodiscard]] static GameObject* Raycast(Vector2 position);

  // Queues a press at `position` for the next frame start and its release for the one after.
  static void QueueClick(Vector2 position);
  // Plays the queued pointer events that are due; the window build calls it before each frame.
  static void PlayQueued();
  [[nodiscard]] static bool hasQueued();

  // Forgets every pointer's press, the queue and the screen.
  static void ResetClassState();
};

}  // namespace engine
