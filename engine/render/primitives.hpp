// Primitives: the built-in meshes, made in code. Sizes follow the usual engine convention so
// scene data can scale them by eye: a cube of side 1, a sphere of diameter 1, a capsule and a
// cylinder of diameter 1 and height 2 standing on the y axis, a 10 x 10 plane facing up and a
// 1 x 1 quad facing -z (towards a camera that looks along +z). All are centred on the origin.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "engine/render/mesh.hpp"

namespace engine {

enum class PrimitiveType { Cube, Sphere, Capsule, Cylinder, Plane, Quad };

class Primitives {
 public:
  // Segments around the y axis of round shapes, and rings of a sphere from pole to pole.
  static constexpr int kSegments = 24;
  static constexpr int kRings = 16;

  // A new mesh of its own.
  [[nodiscard]] static std::shared_ptr<Mesh> Create(PrimitiveType type);
  // One mesh per type shared by every renderer that shows it, so they draw as one batch.
  [[nodiscard]] static const std::shared_ptr<Mesh>& Shared(PrimitiveType type);
  // "Cube", "Sphere", ... as scene data names them; empty for another name.
  [[nodiscard]] static std::optional<PrimitiveType> Parse(std::string_view name);
  [[nodiscard]] static std::string_view Name(PrimitiveType type);
};

}  // namespace engine
