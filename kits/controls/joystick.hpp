// Joystick: an on-screen stick. A finger that lands in its area holds it; the finger's offset
// from the area's centre, over `movementRange` canvas units and clipped to the unit circle,
// is written to the two named axes every frame (the move stick feeds "Horizontal"/"Vertical",
// the aim stick "Mouse X"/"Mouse Y"). The optional handle follows the finger. On lift, or when
// the stick is hidden, both axes go back to 0 once, so a keyboard feeding the same axes is not
// overridden while the stick is idle.
#pragma once

#include <string>

#include "engine/core/behaviour.hpp"
#include "engine/core/ref.hpp"
#include "engine/math/math.hpp"

namespace engine {
class GameObject;
}

namespace kits {

class Joystick : public engine::Behaviour {
 public:
  std::string horizontalAxis = "Horizontal";
  std::string verticalAxis = "Vertical";
  float movementRange = 100.0f;
  engine::Ref<engine::GameObject> handle;

  void Update() override;
  void OnDisable() override;

  [[nodiscard]] engine::Vector2 value() const { return value_; }
  [[nodiscard]] bool held() const { return held_; }

 private:
  void Write(engine::Vector2 v);
  engine::Vector2 value_;
  bool held_ = false;
};

}  // namespace kits
