/*
 * Drops copies of a template around a marker, one at most per Update, while the scene has room for
 * more enemies and enough time has passed since the last drop.
 */
#include "gameplay/opponents/spawner.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/time.hpp"
#include "engine/math/random.hpp"
#include "engine/render/mesh_renderer.hpp"

namespace gameplay {

ROBOCITY_REGISTER(Spawner, t) {
  t.Field("ObjectSpawn", &Spawner::ObjectSpawn)
      .Field("TimeSpawn", &Spawner::TimeSpawn)
      .Field("ObjectCount", &Spawner::ObjectCount)
      .Field("Radiun", &Spawner::Radiun);
}

void Spawner::Start() {
  // Hides the marker's own mesh in play.
  if (auto* renderer = GetComponent<engine::MeshRenderer>()) renderer->SetEnabled(false);
}

void Spawner::Update() {
  engine::GameObject* original = ObjectSpawn.Get();
  if (original == nullptr) return;
  const auto enemies = engine::GameObject::FindGameObjectsWithTag("Enemy");
  // Counts every object found with the tag, whoever created it; an ObjectCount of 0 therefore
  // stops all spawning.
  if (static_cast<float>(enemies.size()) >= ObjectCount) return;
  const double now = engine::Time::time();
  // timeSpawnTemp starts at 0, so the first copy waits until game time reaches TimeSpawn.
  if (now - timeSpawnTemp < TimeSpawn) return;
  // Whole-number offsets with the upper end left out: a Radiun of 5 gives -5 to 4.
  const engine::Vector3 offset{static_cast<float>(engine::Random::Range(-Radiun, Radiun)),
                               kDropHeight,
                               static_cast<float>(engine::Random::Range(-Radiun, Radiun))};
  engine::GameObject* copy =
      Instantiate(original, transform()->position() + offset, engine::Quaternion::identity());
  // One whole number from 5 to 19 for all three axes keeps the proportions even.
  const auto scale = static_cast<float>(engine::Random::Range(kMinScale, kMaxScale));
  if (copy != nullptr) copy->transform()->SetLocalScale({scale, scale, scale});
  timeSpawnTemp = now;
}

}  // namespace gameplay
