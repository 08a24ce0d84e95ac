/*
 * Hands the whole wait to the engine's delayed Destroy in Start, so nothing is counted per frame.
 */
#include "gameplay/damage/destroy_object.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"

namespace gameplay {

ROBOCITY_REGISTER(DestroyObject, t) {
  t.Field("lifeTime", &DestroyObject::lifeTime);
}

void DestroyObject::Start() {
  Destroy(gameObject(), lifeTime);
}

}  // namespace gameplay
