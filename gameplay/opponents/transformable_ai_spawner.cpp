#include "gameplay/opponents/transformable_ai_spawner.hpp"

#include <algorithm>

#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/time.hpp"
#include "engine/io/player_prefs.hpp"
#include "gameplay/opponents/robot_ai.hpp"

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
  if (engine::PlayerPrefs::GetInt("FreeMode") == 1) SpawnDelay = 60.0f;
  if (engine::PlayerPrefs::GetInt("LevelSelection") == 1) SpawnDelay = 20.0f;
  LastSpawnedAI = nullptr;
  CanCount = true;
}

void TransformableAISpawner::Update() {
  // A scene that names no target starts on the player's active body; the body changes come
  // through SwitchTarget.
  if (!Target) Target = engine::GameObject::FindWithTag("Player");
  if (SpawnSingle && !CanCount) {
    engine::GameObject* last = LastSpawnedAI.Get();
    if (last == nullptr || !last->activeInHierarchy()) {
      CanCount = true;
      time = 0.0f;
    }
  }
  if (CanCount && time > SpawnDelay) {
    time = 0.0f;
    Spawn();
    if (SpawnSingle) CanCount = false;
  } else {
    time += engine::Time::deltaTime();
  }
}

engine::GameObject* TransformableAISpawner::Spawn() {
  engine::GameObject* target = Target.Get();
  if (target == nullptr || !RobotAIPrefab) return nullptr;
  const engine::Vector3 at = target->transform()->position();
  for (const auto& point : SpawnPoints) {
    if (!point) continue;
    const engine::Vector3 place = point->transform()->position();
    const float away = engine::Vector3::Distance(place, at);
    if (away >= MaxDist || away <= MinDist) continue;
    engine::GameObject* robot =
        Instantiate(RobotAIPrefab.Get(), place, engine::Quaternion::identity());
    if (robot == nullptr) return nullptr;
    LastSpawnedAI = robot;
    if (auto* brain = robot->GetComponent<RobotAI>()) {
      brain->SetTarget(target->transform());
      std::erase_if(spawned_, [](const engine::Ref<RobotAI>& r) { return !r; });
      spawned_.emplace_back(brain);
    }
    return robot;
  }
  return nullptr;
}

void TransformableAISpawner::SwitchTarget(engine::GameObject* NewTarget) {
  Target = NewTarget;
  engine::Transform* to = NewTarget != nullptr ? NewTarget->transform() : nullptr;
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
    if (RobotAI* r = robot.Get(); r != nullptr && !r->dead) live.push_back(r);
  }
  return live;
}

}  // namespace gameplay
