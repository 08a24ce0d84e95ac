// NavMeshModifier: changes how its object and its children count for the navigation mesh. With
// `ignoreFromBuild` set, their colliders are left out of the meshes NavMeshScenes makes while they
// stay solid to physics: ground that things may land on but no agent should walk to (the land
// beyond a city's closed edge). The modifier nearest up the hierarchy decides, and only while it
// is enabled.
#pragma once

#include "engine/core/behaviour.hpp"

namespace engine {

class Collider;

class NavMeshModifier : public Behaviour {
 public:
  bool ignoreFromBuild = false;

  // True when an enabled modifier on `collider`'s object or its nearest ancestor with one leaves
  // it out of the navigation mesh.
  [[nodiscard]] static bool LeavesOut(const Collider& collider);
};

}  // namespace engine
