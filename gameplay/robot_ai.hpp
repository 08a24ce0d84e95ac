// RobotAI: an enemy robot's brain. Its death is started by the robot's health
// (DamageManager::Dead).
#pragma once

#include "engine/core/behaviour.hpp"
#include "engine/core/ref.hpp"

namespace engine {
class GameObject;
}

namespace gameplay {

class RobotAI : public engine::Behaviour {
 public:
  // The robot's death, from its health's destruction step.
  virtual void Die();
};

}  // namespace gameplay
