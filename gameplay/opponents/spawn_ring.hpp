// What the enemy robot spawner and the police spawner share. Both send opponents at the player's
// current body from the first of their spawn points (in list order) that lies strictly between
// `MinDist` and `MaxDist` of the target, on a clock of `SpawnDelay` seconds of game time that the
// game mode sets (60 s in free mode, 20 s once a level was chosen). With `SpawnSingle` the clock
// fires once and starts again from 0 only when the last opponent is gone or hidden. Each spawner
// keeps these fields under the same names; the helpers below work on either.
#pragma once

#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/ref.hpp"
#include "engine/math/math.hpp"

namespace gameplay {

namespace spawn_ring {

// The delay the game mode sets over the scene's own.
[[nodiscard]] float ModeDelay(float sceneDelay);
// The last opponent sent is gone or hidden.
[[nodiscard]] bool Gone(const engine::Ref<engine::GameObject>& last);
// One frame of the spawn clock: true (and the clock back at 0) when a spawn is due, otherwise
// the frame's time is added.
[[nodiscard]] bool ClockFires(bool canCount, float& time, float delay);
// The first point, in list order, strictly inside the ring; null when none is.
[[nodiscard]] engine::GameObject* FirstPointInRing(
    const std::vector<engine::Ref<engine::GameObject>>& points, const engine::Vector3& at,
    float minDist, float maxDist);
// The player's active body, for a scene that names no target.
[[nodiscard]] engine::GameObject* PlayerBody();

}  // namespace spawn_ring

// When the spawner comes alive: the game mode's delay, nothing sent yet, the clock armed.
template <class S>
void ArmSpawnClock(S& spawner) {
  spawner.SpawnDelay = spawn_ring::ModeDelay(spawner.SpawnDelay);
  spawner.LastSpawnedAI = nullptr;
  spawner.CanCount = true;
}

// One frame of the spawner: true when it should spawn now. `held` keeps the clock from firing
// (and disarms it) this frame while still counting time.
template <class S>
bool SpawnDue(S& spawner, bool held = false) {
  // A scene that names no target starts on the player's active body; the body changes come
  // through SwitchTarget.
  if (!spawner.Target) spawner.Target = spawn_ring::PlayerBody();
  if (spawner.SpawnSingle && !spawner.CanCount && spawn_ring::Gone(spawner.LastSpawnedAI)) {
    spawner.CanCount = true;
    spawner.time = 0.0f;
  }
  if (held) spawner.CanCount = false;
  return spawn_ring::ClockFires(spawner.CanCount, spawner.time, spawner.SpawnDelay);
}

// Creates the template `pick()` returns (asked only once a point qualifies, so a random choice
// draws nothing when none does) at the first point in the ring round `at`, with no rotation, and
// remembers it as the last one sent. Null when no point qualifies or there is nothing to create.
template <class S, class Pick>
engine::GameObject* SpawnInRing(S& spawner, const engine::Vector3& at, Pick pick) {
  engine::GameObject* point =
      spawn_ring::FirstPointInRing(spawner.SpawnPoints, at, spawner.MinDist, spawner.MaxDist);
  if (point == nullptr) return nullptr;
  engine::GameObject* original = pick();
  if (original == nullptr) return nullptr;
  engine::GameObject* created = engine::Object::Instantiate(
      original, point->transform()->position(), engine::Quaternion::identity());
  if (created != nullptr) spawner.LastSpawnedAI = created;
  return created;
}

}  // namespace gameplay
