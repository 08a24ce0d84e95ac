// MouseLook: how the mouse turns the camera in a window: a sensitivity that scales the mouse's
// look axes ("Mouse X", "Mouse Y") and an upside-down switch for the vertical one. The aim stick
// and scripted look feed the same axes unscaled.
#pragma once

#include "engine/math/math.hpp"

namespace engine {

class MouseLook {
 public:
  // Class-wide state: one value, defined in this class's source file and fresh after its
  // ResetClassState().
  struct State;
  [[nodiscard]] static State& state();

  static constexpr float kMinSensitivity = 0.1f;
  static constexpr float kMaxSensitivity = 3.0f;

  // Sensitivity is held to kMinSensitivity..kMaxSensitivity (1 as shipped).
  static void Set(float sensitivity, bool invertY);
  [[nodiscard]] static float sensitivity();
  [[nodiscard]] static bool invertY();
  // The look axes for a mouse move of (dx, dy) axis units, dy up positive.
  [[nodiscard]] static Vector2 Axes(float dx, float dy);
  static void ResetClassState();
};

}  // namespace engine
