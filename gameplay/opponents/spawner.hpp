// Spawner: an invisible marker that, every TimeSpawn seconds while fewer than ObjectCount objects
// tagged "Enemy" exist, drops a randomly scaled copy of its template from 20 units above a random
// point of the square around it.
#pragma once

#include "engine/core/behaviour.hpp"
#include "engine/core/ref.hpp"

namespace engine {
class GameObject;
}

namespace gameplay {

class Spawner : public engine::Behaviour {
 public:
  static constexpr float kDropHeight = 20.0f;
  static constexpr int kMinScale = 5;
  static constexpr int kMaxScale = 20;  // exclusive

  engine::Ref<engine::GameObject> ObjectSpawn;
  double timeSpawnTemp = 0.0;
  float TimeSpawn = 20.0f;
  float ObjectCount = 0.0f;
  int Radiun = 0;

  void Start() override;
  void Update() override;
};

}  // namespace gameplay
