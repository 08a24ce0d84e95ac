/*
 * Checks new geometry as a whole, then stores it and works out whatever was left empty, the box
 * around the vertices and a new version. Normals can also be recalculated later from the stored
 * triangles. Both public routes raise the version, which tells holders of copies to refresh them.
 */
#include "engine/render/mesh.hpp"

#include <stdexcept>

namespace engine {

void Mesh::SetGeometry(std::vector<Vector3> vertices, std::vector<Vector3> normals,
                       std::vector<Vector2> uv, std::vector<std::uint32_t> triangles) {
  const std::string where = "mesh \"" + name_ + "\": ";
  // All checks come before the first assignment, so a throw leaves the old geometry, coarse shape
  // and version in place.
  if (!normals.empty() && normals.size() != vertices.size()) {
    throw std::invalid_argument(where + std::to_string(normals.size()) + " normals for " +
                                std::to_string(vertices.size()) + " vertices");
  }
  if (!uv.empty() && uv.size() != vertices.size()) {
    throw std::invalid_argument(where + std::to_string(uv.size()) + " texture coordinates for " +
                                std::to_string(vertices.size()) + " vertices");
  }
  if (triangles.size() % 3 != 0) {
    throw std::invalid_argument(where + std::to_string(triangles.size()) +
                                " triangle indices is not a whole number of triangles");
  }
  for (std::size_t i = 0; i < triangles.size(); ++i) {
    // RecalculateNormals indexes the vertices without checks and relies on this one.
    if (triangles[i] >= vertices.size()) {
      // With no vertices the signed cast makes the message say -1 instead of a huge number.
      throw std::invalid_argument(where + "triangle index " + std::to_string(i) + " is " +
                                  std::to_string(triangles[i]) + ", past the last vertex " +
                                  std::to_string(static_cast<long>(vertices.size()) - 1));
    }
  }
  vertices_ = std::move(vertices);
  triangles_ = std::move(triangles);
  coarse.reset();
  // The size comes from vertices_, since the parameter has been moved from by now.
  uv_ = uv.empty() ? std::vector<Vector2>(vertices_.size()) : std::move(uv);
  if (normals.empty()) {
    RecalculateNormals();
  } else {
    normals_ = std::move(normals);
  }
  RecalculateBounds();
  ++version_;
}

void Mesh::RecalculateNormals() {
  normals_.assign(vertices_.size(), Vector3::zero());
  for (std::size_t t = 0; t + 2 < triangles_.size(); t += 3) {
    const std::uint32_t a = triangles_[t], b = triangles_[t + 1], c = triangles_[t + 2];
    // Unnormalised: larger faces weigh more.
    const Vector3 face = Vector3::Cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
    normals_[a] += face;
    normals_[b] += face;
    normals_[c] += face;
  }
  for (Vector3& n : normals_) n = n.normalized();
  ++version_;
}

void Mesh::RecalculateBounds() {
  if (vertices_.empty()) {
    bounds_ = {};
    return;
  }
  Vector3 lo = vertices_[0], hi = vertices_[0];
  for (const Vector3& v : vertices_) {
    lo = {Mathf::Min(lo.x, v.x), Mathf::Min(lo.y, v.y), Mathf::Min(lo.z, v.z)};
    hi = {Mathf::Max(hi.x, v.x), Mathf::Max(hi.y, v.y), Mathf::Max(hi.z, v.z)};
  }
  // Corners at x = -1 and x = 3 give a centre of 1 and an extent of 2.
  bounds_ = Bounds::FromMinMax(lo, hi);
}

}  // namespace engine
