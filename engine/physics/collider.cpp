/*
 * Registers the collider types' fields, ties a collider's life to the physics world and turns the
 * shapes into world-space triangles. OnEnable and OnDisable join and leave the world; the
 * destructor leaves too if a state is still held. The AppendTriangles methods add to whatever the
 * caller's arrays already hold, so they offset their indices by the vertex count found at the
 * start. Box and round shapes share helpers that place points by centre and transform.
 */
#include "engine/physics/collider.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/physics/physics_world.hpp"

namespace engine {

ROBOCITY_REGISTER(Collider, t) {
  t.Field("isTrigger", &Collider::isTrigger);
}
ROBOCITY_REGISTER(BoxCollider, t) {
  t.Base<Collider>().Field("center", &BoxCollider::center).Field("size", &BoxCollider::size);
}
ROBOCITY_REGISTER(SphereCollider, t) {
  t.Base<Collider>()
      .Field("center", &SphereCollider::center)
      .Field("radius", &SphereCollider::radius);
}
ROBOCITY_REGISTER(CapsuleCollider, t) {
  t.Base<Collider>()
      .Field("center", &CapsuleCollider::center)
      .Field("radius", &CapsuleCollider::radius)
      .Field("height", &CapsuleCollider::height)
      .Field("direction", &CapsuleCollider::direction);
}
ROBOCITY_REGISTER(MeshCollider, t) {
  t.Base<Collider>()
      .Field("vertices", &MeshCollider::vertices)
      .Field("triangles", &MeshCollider::triangles)
      .Field("convex", &MeshCollider::convex);
}

Collider::Collider() = default;
// state_ stays null in the copy, because it records one particular collider's place in the physics
// world.
Collider::Collider(const Collider& other) : Behaviour(other), isTrigger(other.isTrigger) {}
// state_ is kept, so a collider already in physics stays in; the next sync notices a changed
// isTrigger.
Collider& Collider::operator=(const Collider& other) {
  Behaviour::operator=(other);
  isTrigger = other.isTrigger;
  return *this;
}
Collider::~Collider() {
  // The true asks for a teardown: the shape is taken out without rebuilding the body from objects
  // that may be partly destroyed.
  if (state_) detail::ThePhysics().RemoveCollider(this, true);
}

void Collider::OnEnable() {
  detail::ThePhysics().AddCollider(this);
}
void Collider::OnDisable() {
  detail::ThePhysics().RemoveCollider(this);
}

Rigidbody* Collider::attachedRigidbody() const {
  return state_ ? state_->host : nullptr;
}

namespace {

// Appends a convex polyhedron given by local corner points and faces (counter-clockwise seen
// from outside), placed by the collider's transform.
struct Placement {
  const Transform* transform;
  Vector3 center;

  [[nodiscard]] Vector3 operator()(Vector3 local) const {
    return transform->TransformPoint(center + local);
  }
};

void AppendBox(const Placement& place, Vector3 half, std::vector<Vector3>& vertices,
               std::vector<int>& indices) {
  int base = static_cast<int>(vertices.size());
  // Bits 0, 1 and 2 of i choose the +x, +y and +z side: i = 5 gives (half.x, -half.y, half.z).
  // kFaces relies on this numbering.
  for (int i = 0; i < 8; ++i) {
    vertices.push_back(place(
        {(i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y, (i & 4) ? half.z : -half.z}));
  }
  // Two triangles per face, each with its normal pointing out of the box.
  static constexpr std::array<int, 36> kFaces = {
      0, 4, 6, 0, 6, 2,  // -x
      1, 3, 7, 1, 7, 5,  // +x
      0, 1, 5, 0, 5, 4,  // -y
      2, 6, 7, 2, 7, 3,  // +y
      0, 2, 3, 0, 3, 1,  // -z
      4, 5, 7, 4, 7, 6,  // +z
  };
  for (int i : kFaces) indices.push_back(base + i);
}

// A capsule (or, with no cylinder, a sphere) about the y axis as rings of points, turned onto
// `axis` by `turn`.
void AppendRound(const Placement& place, Quaternion turn, float radius, float cylinder,
                 std::vector<Vector3>& vertices, std::vector<int>& indices) {
  constexpr int kSegments = 12;
  constexpr int kRingsPerCap = 3;
  int base = static_cast<int>(vertices.size());
  float half = cylinder * 0.5f;
  // Rings from the bottom pole to the top pole: cap rings, then the same mirrored.
  std::vector<std::pair<float, float>> rings;  // (height, ring radius)
  // Angles run from -90 to 0 degrees in steps of 30: i = 1 gives height -half - 0.866 * radius and
  // ring radius 0.5 * radius. The pole ring shrinks to coincident points.
  for (int i = 0; i <= kRingsPerCap; ++i) {
    float a = -Mathf::PI / 2 + Mathf::PI / 2 * static_cast<float>(i) / kRingsPerCap;
    rings.emplace_back(-half + radius * std::sin(a), radius * std::cos(a));
  }
  // The equator comes up in both loops; its two rings lie `cylinder` apart and coincide for a
  // sphere.
  for (int i = 0; i <= kRingsPerCap; ++i) {
    float a = Mathf::PI / 2 * static_cast<float>(i) / kRingsPerCap;
    rings.emplace_back(half + radius * std::sin(a), radius * std::cos(a));
  }
  for (auto [y, r] : rings) {
    for (int s = 0; s < kSegments; ++s) {
      float a = 2 * Mathf::PI * static_cast<float>(s) / kSegments;
      vertices.push_back(place(turn * Vector3{r * std::cos(a), y, -r * std::sin(a)}));
    }
  }
  auto at = [&](std::size_t ring, int s) {
    // The modulo closes the ring: segment 12 is segment 0 again.
    return base + static_cast<int>(ring) * kSegments + (s % kSegments);
  };
  for (std::size_t ring = 0; ring + 1 < rings.size(); ++ring) {
    for (int s = 0; s < kSegments; ++s) {
      int a = at(ring, s), b = at(ring, s + 1), c = at(ring + 1, s + 1), d = at(ring + 1, s);
      // Ring points run counter-clockwise seen from above: lower, upper, then the next one.
      indices.insert(indices.end(), {a, b, c, a, c, d});
    }
  }
}

}  // namespace

void BoxCollider::AppendTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const {
  AppendBox({transform(), center}, size * 0.5f, vertices, indices);
}

void SphereCollider::AppendTriangles(std::vector<Vector3>& vertices,
                                     std::vector<int>& indices) const {
  AppendRound({transform(), center}, Quaternion::identity(), radius, 0.0f, vertices, indices);
}

void CapsuleCollider::AppendTriangles(std::vector<Vector3>& vertices,
                                      std::vector<int>& indices) const {
  // The rings stand about y; -90 degrees about z lays y onto x, and 90 about x lays it onto z.
  Quaternion turn = direction == 0   ? Quaternion::Euler(0, 0, -90)
                    : direction == 2 ? Quaternion::Euler(90, 0, 0)
                                     : Quaternion::identity();
  // Height 2 with radius 0.5 leaves 1 between the caps; height 0.8 gives 0 and so a sphere.
  float cylinder = std::max(0.0f, height - 2.0f * radius);
  AppendRound({transform(), center}, turn, radius, cylinder, vertices, indices);
}

void MeshCollider::AppendTriangles(std::vector<Vector3>& out, std::vector<int>& indices) const {
  int base = static_cast<int>(out.size());
  for (const Vector3& v : vertices) out.push_back(transform()->TransformPoint(v));
  for (std::size_t k = 0; k + 2 < triangles.size(); k += 3) {
    bool valid = true;
    for (std::size_t j = k; j < k + 3; ++j) {
      valid =
          valid && triangles[j] >= 0 && static_cast<std::size_t>(triangles[j]) < vertices.size();
    }
    // An index outside the vertex list drops its whole triangle; leftover indices past a multiple
    // of three are not reached by the loop.
    if (!valid) continue;
    for (std::size_t j = k; j < k + 3; ++j) indices.push_back(base + triangles[j]);
  }
}

}  // namespace engine
