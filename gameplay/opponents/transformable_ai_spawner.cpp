/*
 * Polls a spawn clock every frame and, when it is due, creates a robot, aims it at Target and
 * remembers its RobotAI in spawned_. SwitchTarget changes Target for robots still to come and
 * redirects those already sent. Both the clock and the choice of spawn point come from helpers
 * that are handed this object.
 */
#include "gameplay/opponents/transformable_ai_spawner.hpp"

#include <algorithm>

#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "gameplay/opponents/robot_ai.hpp"
#include "gameplay/opponents/spawn_ring.hpp"

namespace gameplay {

ROBOCITY_REGISTER(TransformableAISpawner, t) {
  t.Field("Target", &TransformableAISpawner::Target)
      .Field("RobotAIPrefab", &TransformableAISpawner::RobotAIPrefab)
      .Field("SpawnPoints", &TransformableAISpawner::SpawnPoints)
      .Field("MaxDist", &TransformableAISpawner::MaxDist)
      .Field("MinDist", &TransformableAISpawner::MinDist)
      .Field("SpawnDelay", &TransformableAISpawner::SpawnDelay)
      .Field("SpawnSingle", &TransformableAISpawner::SpawnSingle);
}

void TransformableAISpawner::Awake() {
  ArmSpawnClock(*this);
}

void TransformableAISpawner::Update() {
  if (!SpawnDue(*this)) return;
  Spawn();
  // In single mode counting stops after the attempt, whatever Spawn returned.
  if (SpawnSingle) CanCount = false;
}

engine::GameObject* TransformableAISpawner::Spawn() {
  engine::GameObject* target = Target.Get();
  if (target == nullptr || !RobotAIPrefab) return nullptr;
  engine::GameObject* robot =
      SpawnInRing(*this, target->transform()->position(), [this] { return RobotAIPrefab.Get(); });
  if (robot == nullptr) return nullptr;
  // A robot without a RobotAI is still returned, but it gets no target and is not tracked.
  if (auto* brain = robot->GetComponent<RobotAI>()) {
    brain->SetTarget(target->transform());
    // Dropping references to destroyed robots at each spawn keeps the list from growing all game.
    std::erase_if(spawned_, [](const engine::Ref<RobotAI>& r) { return !r; });
    spawned_.emplace_back(brain);
  }
  return robot;
}

void TransformableAISpawner::SwitchTarget(engine::GameObject* NewTarget) {
  Target = NewTarget;
  engine::Transform* to = NewTarget != nullptr ? NewTarget->transform() : nullptr;
  // Single mode redirects only LastSpawnedAI; a null NewTarget is passed on as a null target.
  if (SpawnSingle) {
    if (engine::GameObject* last = LastSpawnedAI.Get()) {
      if (auto* brain = last->GetComponent<RobotAI>()) brain->SetTarget(to);
    }
    return;
  }
  // Every robot still in the city follows the player's new body; the old one is hidden and
  // would leave them standing round an empty spot.
  for (RobotAI* robot : LiveRobots()) robot->SetTarget(to);
}

std::vector<RobotAI*> TransformableAISpawner::LiveRobots() const {
  std::vector<RobotAI*> live;
  for (const auto& robot : spawned_) {
    // A robot can be dead while its object still exists, so both are checked.
    if (RobotAI* r = robot.Get(); r != nullptr && !r->dead) live.push_back(r);
  }
  return live;
}

}  // namespace gameplay
