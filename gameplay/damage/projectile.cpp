/*
 * Counts game time down in Update and requests the removal on the first frame that finds the timer
 * used up, unless the object is already due to go.
 */
#include "gameplay/damage/projectile.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/time.hpp"

namespace gameplay {

ROBOCITY_REGISTER(Projectile, t) {
  t.Field("timer", &Projectile::timer);
}

void Projectile::Start() {
  timer = 5.0f;
}

void Projectile::Update() {
  if (timer > 0.0f) {
    timer -= engine::Time::deltaTime();
  } else if (!gameObject()->isDestroyPending()) {
    Destroy(gameObject());
  }
}

}  // namespace gameplay
