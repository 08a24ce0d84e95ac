// ChaseCamera: follows a car from behind and above, turning with it smoothly, and looks at a
// point just above it. Put it on the camera; give it the car as `target`.
#pragma once

#include "engine/core/behaviour.hpp"
#include "engine/core/ref.hpp"

namespace engine {
class GameObject;
}

namespace kits {

class ChaseCamera : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> target;
  float distance = 6.0f;
  float height = 2.2f;
  float lookHeight = 1.0f;
  // How quickly the camera closes on its place behind the car, per second.
  float followRate = 5.0f;

  void LateUpdate() override;
  // Straight to its place behind the target (a new car, a reset).
  void Snap();

 private:
  [[nodiscard]] engine::Vector3 Place() const;
};

}  // namespace kits
