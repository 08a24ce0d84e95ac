// TouchScreen: the fingers on the screen (the engine's touches: the window's touch events, or
// fed by code), each with its id and position (screen pixels from the bottom-left corner), and
// which on-screen control holds it. While no finger is down the mouse's button 0 counts as one
// (kMousePointer), so every control works with a mouse too; on a touch screen the mouse only
// echoes the first finger and is left out. A finger belongs to the first control it lands on
// until it lifts, which is what lets one thumb steer while the other presses buttons.
#pragma once

#include <vector>

#include "engine/images/texture.hpp"
#include "engine/math/math.hpp"
#include "engine/ui/ui_hit_filter.hpp"

namespace kits {

struct TouchPoint {
  int id = 0;
  engine::Vector2 position;
  int owner = 0;  // instance id of the control holding it, 0 while free, -1 once let go
};

class TouchScreen {
 public:
  static constexpr int kMousePointer = -1;

  // The fingers now down, the held mouse button included.
  [[nodiscard]] static std::vector<TouchPoint>& Points();
  // Hands the first free finger inside `rect` (and inside the shape `mask` lets through, when
  // given) to `owner`, if there is one.
  [[nodiscard]] static TouchPoint* Claim(int owner, const engine::Rect& rect,
                                         const engine::UiHitFilter* mask = nullptr);
  // The finger `owner` holds, or null once it has lifted.
  [[nodiscard]] static TouchPoint* HeldBy(int owner);
  // The control lets go of its finger (it was hidden or disabled).
  static void Release(int owner);

  // Class-wide state: one value, fresh at the start of the process and after the kits' reset.
  struct State {
    // The fingers now down, the held mouse button included.
    std::vector<TouchPoint> points;
  };
  static State state;
};

}  // namespace kits
