// MenuOrbitCamera: the slow turn of a menu's background camera round a target (the player's
// robot on its stand): `degreesPerSecond` of real time, so a paused game still turns, at
// `distance` and `height`, looking at the target `lookHeight` above its feet.
#pragma once

#include "engine/core/behaviour.hpp"
#include "engine/core/ref.hpp"

namespace engine {
class GameObject;
}

namespace kits {

class MenuOrbitCamera : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> target;
  float distance = 6.0f;
  float height = 2.0f;
  float lookHeight = 1.0f;
  float degreesPerSecond = 10.0f;

  [[nodiscard]] float angle() const { return angle_; }
  void LateUpdate() override;

 private:
  float angle_ = 0.0f;
};

}  // namespace kits
