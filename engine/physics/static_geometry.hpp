// Static geometry: the solid scenery of the loaded scenes as world-space triangles, for building
// navigation meshes. "Static" means an enabled, non-trigger collider on an active object that is
// not part of a Rigidbody. Read it as:
//
//   StaticGeometry city = CollectStaticGeometry();          // or CollectStaticGeometry(mask)
//   for (std::size_t t = 0; t < city.triangleCount(); ++t) {
//     Vector3 a = city.vertices[city.indices[3 * t]];      // b and c follow; Cross(b - a,
//     ...                                                  // c - a) points out of the solid
//   }
//
// Boxes and meshes are exact; spheres and capsules come as coarse polyhedra.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "engine/core/layer_mask.hpp"
#include "engine/math/math.hpp"

namespace engine {

struct StaticGeometry {
  std::vector<Vector3> vertices;
  std::vector<int> indices;  // three per triangle
  // One entry per collider that contributed, with its first triangle, in the order walked.
  struct Part {
    int layer = 0;
    std::size_t firstTriangle = 0;
    std::size_t triangleCount = 0;
  };
  std::vector<Part> parts;

  [[nodiscard]] std::size_t triangleCount() const { return indices.size() / 3; }
};

class Collider;

// Colliders on layers outside `layers` are left out, and those `leaveOut` says so of.
[[nodiscard]] StaticGeometry CollectStaticGeometry(
    LayerMask layers = LayerMask{0xffffffffu},
    const std::function<bool(const Collider&)>& leaveOut = {});

}  // namespace engine
