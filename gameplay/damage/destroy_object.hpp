// DestroyObject: removes its object `lifeTime` seconds of game time after it starts (effects,
// debris).
#pragma once

#include "engine/core/behaviour.hpp"

namespace gameplay {

class DestroyObject : public engine::Behaviour {
 public:
  float lifeTime = 0.0f;

  void Start() override;
};

}  // namespace gameplay
