// MuzzleFlash: the short flash of a shot. Each time its object is shown it turns by a random
// roll about its forward axis and takes a random size between `minScale` and `maxScale`, so no
// two flashes look alike, and its Light (if any) fades from `intensity` to nothing over
// `duration` seconds.
#pragma once

#include "engine/core/behaviour.hpp"
#include "engine/math/math.hpp"

namespace kits {

class MuzzleFlash : public engine::Behaviour {
 public:
  float minScale = 0.7f;
  float maxScale = 1.2f;
  float intensity = 3.0f;
  float duration = 0.1f;

  void OnEnable() override;
  void Update() override;

 private:
  float age_ = 0.0f;
  engine::Vector3 baseScale_{1.0f, 1.0f, 1.0f};
  engine::Quaternion baseRotation_ = engine::Quaternion::identity();
  bool based_ = false;
};

}  // namespace kits
