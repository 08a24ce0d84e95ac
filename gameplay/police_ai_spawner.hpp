// PoliceAISpawner: spawns the police cars and their policemen around the player's current body.
#pragma once

#include "engine/core/behaviour.hpp"
#include "engine/core/ref.hpp"

namespace engine {
class GameObject;
}

namespace gameplay {

class PoliceAISpawner : public engine::Behaviour {
 public:
  // The player's body changed (robot, car or dragon): its police chase NewTarget from now on.
  virtual void SwitchTarget(engine::GameObject* NewTarget);
};

}  // namespace gameplay
