// Physics value types: how a force is applied, which axes a body may not move or turn about,
// whether queries see triggers, and what a query hit or a contact reports.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/math.hpp"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

enum class ForceMode {
  Force,           // newtons, over the coming physics step (mass counts)
  Acceleration,    // metres per second squared, over the coming step (mass does not count)
  Impulse,         // newton seconds, at once (mass counts)
  VelocityChange,  // metres per second, at once (mass does not count)
};

// Bits of Rigidbody::constraints; the axes are world axes.
enum RigidbodyConstraints : unsigned {
  kFreezeNone = 0,
  kFreezePositionX = 1u << 1,
  kFreezePositionY = 1u << 2,
  kFreezePositionZ = 1u << 3,
  kFreezeRotationX = 1u << 4,
  kFreezeRotationY = 1u << 5,
  kFreezeRotationZ = 1u << 6,
  kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
  kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
  kFreezeAll = kFreezePosition | kFreezeRotation,
};

enum class QueryTriggerInteraction {
  UseGlobal,  // as Physics::queriesHitTriggers says
  Ignore,
  Collide,
};

struct RaycastHit {
  Vector3 point;
  Vector3 normal;
  float distance = 0.0f;
  Collider* collider = nullptr;
  // Index of the hit triangle on a mesh collider, -1 on other shapes.
  int triangleIndex = -1;

  [[nodiscard]] Rigidbody* rigidbody() const;
  [[nodiscard]] Transform* transform() const;
  [[nodiscard]] GameObject* gameObject() const;
};

struct ContactPoint {
  Vector3 point;
  // Points from the other collider into this one.
  Vector3 normal;
  // Negative while the two overlap.
  float separation = 0.0f;
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
};

// What a collision callback is told about the other side of a contact.
struct Collision {
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;  // the other collider's body, if it has one
  GameObject* gameObject = nullptr;
  Transform* transform = nullptr;
  // The other side's velocity minus this side's, just before the step that found the contact.
  Vector3 relativeVelocity;
  std::vector<ContactPoint> contacts;  // empty on Exit

  [[nodiscard]] int contactCount() const { return static_cast<int>(contacts.size()); }
  [[nodiscard]] const ContactPoint& GetContact(int index) const {
    return contacts.at(static_cast<std::size_t>(index));
  }
};

}  // namespace engine
