// Colliders: the shapes that take part in physics. A collider on an object with a Rigidbody, or
// below one, is part of that body; one without is static scenery (or a trigger zone). Enabling
// and disabling a collider, or its object, adds it to and takes it out of the physics world.
// Shape fields (centre, size, radius, height, the object's scale) may change at run time; the
// next physics step or query uses the new shape (a crouching robot halves its capsule's height).
// A trigger reports overlaps (OnTrigger*) and pushes nothing.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/math/math.hpp"

namespace engine {

class Rigidbody;
namespace detail {
class PhysicsWorld;
struct ColliderState;
}  // namespace detail

class Collider : public Behaviour {
 public:
  bool isTrigger = false;

  Collider();
  // A copy takes the shape's settings; it joins physics when it is enabled.
  Collider(const Collider& other);
  Collider& operator=(const Collider& other);
  ~Collider() override;

  // The body this collider is part of: the Rigidbody on its object or the nearest one above it
  // (while that body is in the physics world), else null.
  [[nodiscard]] Rigidbody* attachedRigidbody() const;

  // Appends the shape's surface as world-space triangles (three indices per triangle into
  // `vertices`); curved shapes come as a coarse polyhedron.
  virtual void AppendTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const = 0;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class detail::PhysicsWorld;
  std::unique_ptr<detail::ColliderState> state_;
};

class BoxCollider : public Collider {
 public:
  Vector3 center;
  Vector3 size = Vector3::one();

  void AppendTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const override;
};

class SphereCollider : public Collider {
 public:
  Vector3 center;
  float radius = 0.5f;

  void AppendTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const override;
};

class CapsuleCollider : public Collider {
 public:
  Vector3 center;
  float radius = 0.5f;
  // End to end, caps included; a height below twice the radius makes a sphere.
  float height = 2.0f;
  // Axis of the capsule in the object's space: 0 = x, 1 = y, 2 = z.
  int direction = 1;

  void AppendTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const override;
};

// Triangles in the object's space, for static city geometry. On a body that is not kinematic the
// mesh acts as its convex hull. Triangles with an index out of range are left out (error line).
class MeshCollider : public Collider {
 public:
  std::vector<Vector3> vertices;
  std::vector<int> triangles;  // three indices into `vertices` per triangle
  bool convex = false;

  void AppendTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const override;
};

}  // namespace engine
