// Flashlight: a torch carried by its object (the camera, a character's head), shining along its
// forward axis. The pool of light is `beam`'s Light, put where the beam meets the first surface
// within `range` (or at the end of the range when it meets none), a little in front of it so it
// lights what it falls on; it widens and dims with distance. The `toggleButton` input (and
// Toggle() for on-screen buttons) switches it on and off.
#pragma once

#include <string>

#include "engine/core/behaviour.hpp"
#include "engine/core/layer_mask.hpp"
#include "engine/core/ref.hpp"
#include "engine/math/math.hpp"

namespace engine {
class GameObject;
}

namespace kits {

class Flashlight : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> beam;
  bool on = true;
  float range = 30.0f;
  float intensity = 2.5f;
  float spotRadius = 3.0f;  // of the pool at arm's length
  float widening = 0.15f;   // more radius per metre
  std::string toggleButton = "Flashlight";
  engine::LayerMask layers{~(1u << 2)};

  void Toggle();
  [[nodiscard]] bool hitting() const { return hitting_; }
  // Where the beam meets a surface (or ends), this frame.
  [[nodiscard]] engine::Vector3 spot() const { return spot_; }

  void LateUpdate() override;
  void OnDisable() override;

 private:
  void Show(bool visible);
  bool hitting_ = false;
  engine::Vector3 spot_;
};

}  // namespace kits
