/*
 * Each frame puts this object at the player's x and z but keeps its own height; without a player
 * it stays where it is.
 */
#include "gameplay/move_blob_shadow.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"

namespace gameplay {

ROBOCITY_REGISTER(MoveBlobShadow, t) {
  t.Field("player", &MoveBlobShadow::player);
}

void MoveBlobShadow::Update() {
  engine::GameObject* followed = player.Get();
  if (followed == nullptr) return;
  const engine::Vector3 at = followed->transform()->position();
  engine::Vector3 shadow = transform()->position();
  transform()->SetPosition({at.x, shadow.y, at.z});
}

}  // namespace gameplay
