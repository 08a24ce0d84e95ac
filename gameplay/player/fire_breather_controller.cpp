/*
 * Asks the launcher in gun for a shot on every frame, and does nothing when none is set.
 */
#include "gameplay/player/fire_breather_controller.hpp"

#include "engine/core/registry.hpp"
#include "kits/weapons/weapon_launcher.hpp"

namespace gameplay {

ROBOCITY_REGISTER(FireBreatherController, t) {
  t.Field("gun", &FireBreatherController::gun);
}

void FireBreatherController::Update() {
  if (kits::WeaponLauncher* launcher = gun.Get()) launcher->Shoot();
}

}  // namespace gameplay
