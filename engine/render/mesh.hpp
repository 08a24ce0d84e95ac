// Mesh: triangles with per-vertex positions, normals and texture coordinates, and the box that
// holds them. Renderers share meshes; the window's draw pass keeps a GPU copy per mesh and
// refreshes it when `version` moves on.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/math.hpp"

namespace engine {

struct Bounds {
  Vector3 center;
  Vector3 extents;  // half the size

  [[nodiscard]] Vector3 min() const { return center - extents; }
  [[nodiscard]] Vector3 max() const { return center + extents; }
  [[nodiscard]] Vector3 size() const { return extents * 2.0f; }
  [[nodiscard]] static Bounds FromMinMax(Vector3 min, Vector3 max) {
    return {(min + max) * 0.5f, (max - min) * 0.5f};
  }
};

class Mesh {
 public:
  Mesh() = default;
  explicit Mesh(std::string name) : name_(std::move(name)) {}

  // Replaces the geometry. Normals and texture coordinates are either empty or one per vertex
  // (empty normals are worked out from the faces, empty coordinates are all zero); triangles are
  // index triples into the vertices. Throws std::invalid_argument naming what does not fit.
  void SetGeometry(std::vector<Vector3> vertices, std::vector<Vector3> normals,
                   std::vector<Vector2> uv, std::vector<std::uint32_t> triangles);
  // Smooth normals: each vertex gets the normalised sum of its faces' normals.
  void RecalculateNormals();

  [[nodiscard]] const std::string& name() const { return name_; }
  [[nodiscard]] const std::vector<Vector3>& vertices() const { return vertices_; }
  [[nodiscard]] const std::vector<Vector3>& normals() const { return normals_; }
  [[nodiscard]] const std::vector<Vector2>& uv() const { return uv_; }
  [[nodiscard]] const std::vector<std::uint32_t>& triangles() const { return triangles_; }
  [[nodiscard]] int vertexCount() const { return static_cast<int>(vertices_.size()); }
  [[nodiscard]] int triangleCount() const { return static_cast<int>(triangles_.size() / 3); }
  [[nodiscard]] const Bounds& bounds() const { return bounds_; }
  // Moves on with every change of the geometry.
  [[nodiscard]] std::uint64_t version() const { return version_; }

  // A simpler shape drawn instead while the object covers only a few pixels (null: none); a
  // change of the geometry drops it.
  std::shared_ptr<Mesh> coarse;

 private:
  void RecalculateBounds();

  std::string name_;
  std::vector<Vector3> vertices_;
  std::vector<Vector3> normals_;
  std::vector<Vector2> uv_;
  std::vector<std::uint32_t> triangles_;
  Bounds bounds_;
  std::uint64_t version_ = 0;
};

}  // namespace engine
