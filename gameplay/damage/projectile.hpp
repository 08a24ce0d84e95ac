// Projectile: removes its object five seconds after it starts (rockets, shells and other
// fired bodies that would otherwise fly on for ever).
#pragma once

#include "engine/core/behaviour.hpp"

namespace gameplay {

class Projectile : public engine::Behaviour {
 public:
  float timer = 0.0f;

  void Start() override;
  void Update() override;
};

}  // namespace gameplay
