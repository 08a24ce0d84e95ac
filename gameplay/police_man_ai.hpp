// PoliceManAI: a policeman on foot. Its death is started by its health (DamageManager::Dead).
#pragma once

#include "engine/core/behaviour.hpp"
#include "engine/core/ref.hpp"

namespace engine {
class GameObject;
}

namespace gameplay {

class PoliceManAI : public engine::Behaviour {
 public:
  // The policeman's death, from its health's destruction step.
  virtual void Die();
};

}  // namespace gameplay
