// TouchScreen: the fingers on the screen, each with its id and position (screen pixels from the
// bottom-left corner), and which on-screen control holds it. The window build feeds the fingers;
// the mouse's button 0 counts as one more finger (kMousePointer) while it is held, so every
// control works with a mouse too. A finger belongs to the first control it lands on until it
// lifts, which is what lets one thumb steer while the other presses buttons.
#pragma once

#include <vector>

#include "engine/math/math.hpp"

namespace kits {

struct TouchPoint {
  int id = 0;
  engine::Vector2 position;
  int owner = 0;  // instance id of the control holding it, 0 while free, -1 once let go
};

class TouchScreen {
 public:
  static constexpr int kMousePointer = -1;

  // A finger lands on, or moves to, `position`.
  static void Touch(int id, engine::Vector2 position);
  static void Lift(int id);

  // The fingers now down, the held mouse button included.
  [[nodiscard]] static std::vector<TouchPoint>& Points();
  // Hands the first free finger inside `rect` to `owner`, if there is one.
  [[nodiscard]] static TouchPoint* Claim(int owner, float x, float y, float width, float height);
  // The finger `owner` holds, or null once it has lifted.
  [[nodiscard]] static TouchPoint* HeldBy(int owner);
  // The control lets go of its finger (it was hidden or disabled).
  static void Release(int owner);

  static void Reset();
};

}  // namespace kits
