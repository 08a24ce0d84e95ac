#include "gameplay/opponents/police_ai_spawner.hpp"

#include <algorithm>

#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/math/random.hpp"
#include "gameplay/opponents/police_car.hpp"
#include "gameplay/opponents/police_man_ai.hpp"
#include "gameplay/opponents/police_man_kick_start.hpp"
#include "gameplay/opponents/spawn_ring.hpp"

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
  ArmSpawnClock(*this);
}

void PoliceAISpawner::Update() {
  // The car limit holds for the steady stream only: one car at a time needs no limit.
  if (!SpawnDue(*this, !SpawnSingle && count >= SpawnCount)) return;
  Spawn();
  if (SpawnSingle) {
    CanCount = false;
  } else {
    count += 1;
  }
}

engine::GameObject* PoliceAISpawner::Spawn() {
  engine::GameObject* target = Target.Get();
  if (target == nullptr || RobotAIPrefab.empty()) return nullptr;
  engine::GameObject* car = SpawnInRing(*this, target->transform()->position(), [this] {
    return RobotAIPrefab[engine::Random::Below(RobotAIPrefab.size())].Get();
  });
  if (car == nullptr) return nullptr;
  if (auto* police = car->GetComponent<PoliceCar>()) {
    police->Target = target->transform();
    police->PAIS = this;
    Prune(PoliceCarAIs);
    PoliceCarAIs.emplace_back(police);
  }
  return car;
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
