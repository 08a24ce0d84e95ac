/*
 * Fires copies of a rocket body from a row of spawn points while the mouse button is held. Update
 * adds up the time since the last shot in nextFire and calls Shoot once it exceeds delay. Shoot
 * resets that time, launches from the point at rocketIndex and moves the index on.
 */
#include "gameplay/player/turret_controller.hpp"

#include <algorithm>
#include <string>

#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/time.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/platform/log.hpp"

namespace gameplay {

ROBOCITY_REGISTER(TurretController, t) {
  t.Field("rocket", &TurretController::rocket)
      .Field("rocketSpawn", &TurretController::rocketSpawn)
      .Field("rocketSpeed", &TurretController::rocketSpeed)
      .Field("delay", &TurretController::delay)
      .Method("Shoot", &TurretController::Shoot);
}

// With 20 points listed only the first 16 are used; with 4 the turn goes 0, 1, 2, 3, 0; with none
// the result is 0.
int TurretController::SpawnsInTurn() const {
  // A turret built with fewer spawn points than usual takes turns over the ones it has.
  return std::min(kRocketSpawns, static_cast<int>(rocketSpawn.size()));
}

void TurretController::Update() {
  nextFire += engine::Time::deltaTime();
  if (engine::Input::GetMouseButton(0) && nextFire > delay) {
    if (rocketIndex >= SpawnsInTurn()) rocketIndex = 0;
    Shoot();
    engine::Debug::Log(std::to_string(rocketIndex));
  }
}

// Does not test delay itself, so a direct call fires at once and restarts the wait.
void TurretController::Shoot() {
  nextFire = 0.0f;
  // Repeated from Update because Shoot can also be called on its own.
  if (rocketIndex >= SpawnsInTurn()) rocketIndex = 0;
  // With no spawn points the index is not below 0 points, so the list is never read.
  engine::GameObject* from =
      rocketIndex < SpawnsInTurn() ? rocketSpawn[rocketIndex].Get() : nullptr;
  engine::Rigidbody* body = rocket.Get();
  if (from != nullptr && body != nullptr) {
    auto* copy = Instantiate(body, from->transform()->position(), body->transform()->rotation());
    if (copy != nullptr) {
      copy->AddForce(engine::Vector3::left() * rocketSpeed * engine::Time::deltaTime());
    }
  }
  // Moves on even when nothing was launched, so an unset spawn point uses up its turn rather than
  // blocking the rest.
  rocketIndex += 1;
}

}  // namespace gameplay
