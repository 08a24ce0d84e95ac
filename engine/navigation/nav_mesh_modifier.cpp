/*
 * Answers whether the nearest modifier on or above a collider's object is enabled and excludes it;
 * with no modifier the collider stays in the mesh.
 */
#include "engine/navigation/nav_mesh_modifier.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/physics/collider.hpp"

namespace engine {

ROBOCITY_REGISTER(NavMeshModifier, t) {
  t.Field("ignoreFromBuild", &NavMeshModifier::ignoreFromBuild);
}

bool NavMeshModifier::LeavesOut(const Collider& collider) {
  const auto* modifier = collider.GetComponentInParent<NavMeshModifier>();
  return modifier != nullptr && modifier->enabled() && modifier->ignoreFromBuild;
}

}  // namespace engine
