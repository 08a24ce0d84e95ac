// Pointer: the window's mouse as one stream of presses, releases and moves in screen pixels from
// the bottom-left corner. Each goes to the input (button state and position) and, for the first
// button, to the UI's event system, unless it is the touch screen's echo of the first finger:
// that finger is a pointer of the UI itself, and the echo only keeps the input's mouse in step
// with it. An observer (a session recording) sees each one whole, instead of the input calls it
// makes.
#pragma once

#include <functional>

#include "engine/math/math.hpp"

namespace engine {

struct PointerEvent {
  enum class Kind { Move, Press, Release };
  Kind kind = Kind::Move;
  int button = 0;  // Press and Release: 0..2
  Vector2 position;
  // The system's mouse echo of a touch screen's first finger: the input's mouse, not the UI's.
  bool touchEcho = false;
};

// The UI above the input takes the mouse's first button and every finger as its own pointers. Its
// event system sets these when the program starts; without the UI they stay null and the events
// reach the input alone.
struct UiPointerHooks {
  void (*pointerDown)(Vector2 position) = nullptr;
  void (*pointerMove)(Vector2 position) = nullptr;
  void (*pointerUp)(Vector2 position) = nullptr;
  void (*setFinger)(int fingerId, Vector2 position) = nullptr;
  void (*endFinger)(int fingerId) = nullptr;
};

class Pointer {
 public:
  static void Feed(const PointerEvent& event);

  using Observer = std::function<void(const PointerEvent& event)>;
  static void SetObserver(Observer observer);

  // Wiring, not state: no reset clears it.
  static void SetUiHooks(const UiPointerHooks& hooks);
  [[nodiscard]] static const UiPointerHooks& uiHooks();
};

}  // namespace engine
