// DragonController: the dragon, the player's flying body.
#pragma once

#include "engine/core/behaviour.hpp"

namespace gameplay {

class DragonController : public engine::Behaviour {
 public:
  // The dragon's health reached 0.
  void Die();
};

}  // namespace gameplay
