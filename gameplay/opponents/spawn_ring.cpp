/*
 * Holds the non-template half of the spawners' shared logic; the clock's state stays in the
 * caller's fields, so nothing is kept here.
 */
#include "gameplay/opponents/spawn_ring.hpp"

#include "engine/core/time.hpp"
#include "engine/io/player_prefs.hpp"

namespace gameplay::spawn_ring {

// If both settings are 1 the later line wins and the delay is 20; if neither is, the scene's delay
// stays.
float ModeDelay(float sceneDelay) {
  float delay = sceneDelay;
  if (engine::PlayerPrefs::GetInt("FreeMode") == 1) delay = 60.0f;
  if (engine::PlayerPrefs::GetInt("LevelSelection") == 1) delay = 20.0f;
  return delay;
}

bool Gone(const engine::Ref<engine::GameObject>& last) {
  const engine::GameObject* object = last.Get();
  return object == nullptr || !object->activeInHierarchy();
}

// Time also builds up while canCount is false, so a clock allowed again without a reset may fire
// at once.
bool ClockFires(bool canCount, float& time, float delay) {
  if (canCount && time > delay) {
    time = 0.0f;
    return true;
  }
  time += engine::Time::deltaTime();
  return false;
}

engine::GameObject* FirstPointInRing(const std::vector<engine::Ref<engine::GameObject>>& points,
                                     const engine::Vector3& at, float minDist, float maxDist) {
  for (const auto& point : points) {
    if (!point) continue;
    const float away = engine::Vector3::Distance(point->transform()->position(), at);
    // Both ends are excluded: with 40 and 150, a point at exactly 40 is skipped.
    if (away >= maxDist || away <= minDist) continue;
    return point.Get();
  }
  return nullptr;
}

engine::GameObject* PlayerBody() {
  return engine::GameObject::FindWithTag("Player");
}

}  // namespace gameplay::spawn_ring
