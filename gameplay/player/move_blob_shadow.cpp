#include "gameplay/player/move_blob_shadow.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/render/graphics_quality.hpp"
#include "engine/render/mesh_renderer.hpp"

namespace gameplay {

ROBOCITY_REGISTER(MoveBlobShadow, t) {
  t.Field("player", &MoveBlobShadow::player);
}

void MoveBlobShadow::Update() {
  engine::GameObject* followed = player.Get();
  // A hidden body (the robot while the player drives or flies) casts no shadow: the disc would
  // stay behind where the robot was put away.
  if (auto* disc = gameObject()->GetComponent<engine::MeshRenderer>()) {
    const bool shown =
        followed != nullptr && followed->activeInHierarchy() && engine::GraphicsQuality::shadows();
    if (disc->enabled() != shown) disc->SetEnabled(shown);
  }
  if (followed == nullptr) return;
  const engine::Vector3 at = followed->transform()->position();
  engine::Vector3 shadow = transform()->position();
  transform()->SetPosition({at.x, shadow.y, at.z});
}

}  // namespace gameplay
