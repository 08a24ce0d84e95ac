// MeshFilter: which mesh an object shows. Scene data names a built-in primitive ("Cube",
// "Sphere", "Capsule", "Cylinder", "Plane", "Quad") or a mesh data file ({"file": "path"}).
// Primitives are shared, so every renderer of the same primitive draws in one instanced batch.
#pragma once

#include <memory>

#include "engine/core/component.hpp"
#include "engine/render/mesh.hpp"

namespace engine {

class MeshFilter : public Component {
 public:
  std::shared_ptr<Mesh> mesh;
};

}  // namespace engine
