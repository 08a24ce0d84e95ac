// Rigidbody: puts its object under the physics simulation. Its colliders (on the object and below
// it) make its shape; after each physics step the object's transform is where the body went, and
// a transform set by code moves the body there. The settings below may change at any time; forces
// and velocity changes act in the coming physics step. A kinematic body follows its transform
// only, pushes dynamic bodies and ignores forces.
#pragma once

#include <memory>

#include "engine/core/behaviour.hpp"
#include "engine/math/math.hpp"
#include "engine/physics/physics_types.hpp"

namespace engine {

namespace detail {
class PhysicsWorld;
struct BodyState;
}  // namespace detail

class Rigidbody : public Behaviour {
 public:
  float mass = 1.0f;
  // Linear and angular damping per second, as game designers tune them (0: none).
  float drag = 0.0f;
  float angularDrag = 0.05f;
  bool useGravity = true;
  bool isKinematic = false;
  // Same as kFreezeRotation in `constraints`.
  bool freezeRotation = false;
  int constraints = kFreezeNone;  // RigidbodyConstraints bits
  // In the object's space; the body turns about it and forces without a position act there.
  Vector3 centerOfMass;

  Rigidbody();
  Rigidbody(const Rigidbody& other);
  Rigidbody& operator=(const Rigidbody& other);
  ~Rigidbody() override;

  [[nodiscard]] Vector3 velocity() const;
  void SetVelocity(Vector3 velocity);
  // Radians per second about each world axis.
  [[nodiscard]] Vector3 angularVelocity() const;
  void SetAngularVelocity(Vector3 velocity);
  [[nodiscard]] Vector3 worldCenterOfMass() const;

  void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
  // The force in the body's own axes.
  void AddRelativeForce(Vector3 force, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode = ForceMode::Force);
  void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
  // The torque about the body's own axes.
  void AddRelativeTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
  // A push away from `position` of `force` at the centre, falling off linearly to nothing at
  // `radius` (no push beyond; radius 0: full force at any distance). `upwardsModifier` lowers
  // the point the push comes from, so the push lifts the body.
  void AddExplosionForce(float force, Vector3 position, float radius, float upwardsModifier = 0.0f,
                         ForceMode mode = ForceMode::Force);

  // Teleports the body (and its object) at once.
  void MovePosition(Vector3 position);
  void MoveRotation(Quaternion rotation);

  [[nodiscard]] bool IsSleeping() const;
  void WakeUp();
  void Sleep();

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class detail::PhysicsWorld;
  std::unique_ptr<detail::BodyState> state_;
};

}  // namespace engine
