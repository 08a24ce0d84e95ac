#include "gameplay/opponents/police_ai_spawner.hpp"

#include <algorithm>

#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/time.hpp"
#include "engine/io/player_prefs.hpp"
#include "engine/math/random.hpp"
#include "gameplay/opponents/police_car.hpp"
#include "gameplay/opponents/police_man_ai.hpp"
#include "gameplay/opponents/police_man_kick_start.hpp"

namespace gameplay {

ROBOCITY_REGISTER(PoliceAISpawner, t) {
  t.Field("Target", &PoliceAISpawner::Target)
      .Field("RobotAIPrefab", &PoliceAISpawner::RobotAIPrefab)
      .Field("SpawnPoints", &PoliceAISpawner::SpawnPoints)
      .Field("MaxDist", &PoliceAISpawner::MaxDist)
      .Field("MinDist", &PoliceAISpawner::MinDist)
      .Field("SpawnDelay", &PoliceAISpawner::SpawnDelay)
      .Field("SpawnSingle", &PoliceAISpawner::SpawnSingle)
      .Field("SpawnCount", &PoliceAISpawner::SpawnCount);
}

namespace {

// Entries whose object is gone (a car blown up on its way, a policeman's corpse removed) leave
// the lists, so nothing reaches through a stale entry.
template <class T>
void Prune(std::vector<engine::Ref<T>>& list) {
  std::erase_if(list, [](const engine::Ref<T>& entry) { return !entry; });
}

template <class T>
void Drop(std::vector<engine::Ref<T>>& list, const T* item) {
  std::erase_if(list, [item](const engine::Ref<T>& entry) { return !entry || entry == item; });
}

}  // namespace

void PoliceAISpawner::Start() {
  if (engine::PlayerPrefs::GetInt("FreeMode") == 1) SpawnDelay = 60.0f;
  if (engine::PlayerPrefs::GetInt("LevelSelection") == 1) SpawnDelay = 20.0f;
  LastSpawnedAI = nullptr;
  CanCount = true;
}

void PoliceAISpawner::Update() {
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
  // The car limit holds for the steady stream only: one car at a time needs no limit.
  if (!SpawnSingle && count >= SpawnCount) {
    CanCount = false;
    time += engine::Time::deltaTime();
  } else if (CanCount && time > SpawnDelay) {
    time = 0.0f;
    Spawn();
    if (SpawnSingle) {
      CanCount = false;
    } else {
      count += 1;
    }
  } else {
    time += engine::Time::deltaTime();
  }
}

engine::GameObject* PoliceAISpawner::Spawn() {
  engine::GameObject* target = Target.Get();
  if (target == nullptr || RobotAIPrefab.empty()) return nullptr;
  const engine::Vector3 at = target->transform()->position();
  for (const auto& point : SpawnPoints) {
    if (!point) continue;
    const engine::Vector3 place = point->transform()->position();
    const float away = engine::Vector3::Distance(place, at);
    if (away >= MaxDist || away <= MinDist) continue;
    const auto& pick = RobotAIPrefab[engine::Random::Below(RobotAIPrefab.size())];
    if (!pick) return nullptr;
    engine::GameObject* car = Instantiate(pick.Get(), place, engine::Quaternion::identity());
    if (car == nullptr) return nullptr;
    LastSpawnedAI = car;
    if (auto* police = car->GetComponent<PoliceCar>()) {
      police->Target = target->transform();
      police->PAIS = this;
      Prune(PoliceCarAIs);
      PoliceCarAIs.emplace_back(police);
    }
    return car;
  }
  return nullptr;
}

void PoliceAISpawner::SwitchTarget(engine::GameObject* NewTarget) {
  Target = NewTarget;
  engine::Transform* to = NewTarget != nullptr ? NewTarget->transform() : nullptr;
  Prune(PoliceCarAIs);
  Prune(PoliceManAIs);
  if (SpawnSingle) {
    if (engine::GameObject* last = LastSpawnedAI.Get()) {
      if (auto* car = last->GetComponent<PoliceCar>()) car->Target = to;
    }
  } else {
    for (const auto& car : PoliceCarAIs) car->Target = to;
  }
  // Policemen follow the new body in both modes; one still climbing out of its car takes the
  // new target when it starts walking.
  for (const auto& policeman : PoliceManAIs) {
    policeman->Target = to;
    if (auto* kickStart = policeman->GetComponent<PoliceManKickStart>()) kickStart->Target = to;
  }
}

void PoliceAISpawner::CarParked(PoliceCar* car) {
  Drop(PoliceCarAIs, car);
}

void PoliceAISpawner::PoliceManReleased(PoliceManAI* policeman) {
  Prune(PoliceManAIs);
  PoliceManAIs.emplace_back(policeman);
}

void PoliceAISpawner::PoliceManGone(PoliceManAI* policeman) {
  Drop(PoliceManAIs, policeman);
}

}  // namespace gameplay
