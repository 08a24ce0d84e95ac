// TransformableAISpawner: sends enemy robots at the player's current body. Every `SpawnDelay`
// seconds of game time it creates the robot template at the first spawn point (in the list's
// order) that lies between `MinDist` and `MaxDist` of the target. With `SpawnSingle` it keeps one
// robot at a time: the clock starts again only once the last robot is gone or hidden. When the
// player changes body every robot it sent that is still alive chases the new one.
#pragma once

#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/core/ref.hpp"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace gameplay {

class RobotAI;

class TransformableAISpawner : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> Target;
  engine::Ref<engine::GameObject> RobotAIPrefab;
  std::vector<engine::Ref<engine::GameObject>> SpawnPoints;
  float MaxDist = 150.0f;
  float MinDist = 40.0f;
  float SpawnDelay = 30.0f;
  bool SpawnSingle = false;
  engine::Ref<engine::GameObject> LastSpawnedAI;
  float time = 0.0f;
  bool CanCount = false;

  // The player's body changed (robot, car or dragon): its robots chase NewTarget from now on.
  virtual void SwitchTarget(engine::GameObject* NewTarget);
  // One robot at the first qualifying spawn point; null when none qualifies.
  engine::GameObject* Spawn();
  // The robots sent so far that still exist.
  [[nodiscard]] std::vector<RobotAI*> LiveRobots() const;

  void Awake() override;
  void Update() override;

 private:
  std::vector<engine::Ref<RobotAI>> spawned_;
};

}  // namespace gameplay
