// PoliceAISpawner: sends police cars at the player's current body. Every `SpawnDelay` seconds of
// game time it creates one of its police car templates at the first spawn point (in the list's
// order) between `MinDist` and `MaxDist` of the target; with `SpawnSingle` one car at a time,
// otherwise up to `SpawnCount` cars in all. It keeps the cars still driving and the policemen
// still alive, so that a change of the player's body redirects them.
#pragma once

#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/core/ref.hpp"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace gameplay {

class PoliceCar;
class PoliceManAI;

class PoliceAISpawner : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> Target;
  std::vector<engine::Ref<engine::GameObject>> RobotAIPrefab;
  std::vector<engine::Ref<engine::GameObject>> SpawnPoints;
  float MaxDist = 150.0f;
  float MinDist = 40.0f;
  float SpawnDelay = 30.0f;
  bool SpawnSingle = false;
  int SpawnCount = 5;
  int count = 0;
  engine::Ref<engine::GameObject> LastSpawnedAI;
  std::vector<engine::Ref<PoliceCar>> PoliceCarAIs;
  std::vector<engine::Ref<PoliceManAI>> PoliceManAIs;
  float time = 0.0f;
  bool CanCount = false;

  // The player's body changed (robot, car or dragon): its police chase NewTarget from now on.
  virtual void SwitchTarget(engine::GameObject* NewTarget);
  // One police car at the first qualifying spawn point; null when none qualifies.
  engine::GameObject* Spawn();
  // The lists' bookkeeping, from the cars and policemen themselves.
  void CarParked(PoliceCar* car);
  void PoliceManReleased(PoliceManAI* policeman);
  void PoliceManGone(PoliceManAI* policeman);

  void Start() override;
  void Update() override;
};

}  // namespace gameplay
