/*
 * Turns calls on a Rigidbody into changes to its Bullet body, which PhysicsWorld sets up when the
 * component is enabled and drops when it is disabled. Velocity, force and torque calls share one
 * order: give Bullet the current settings, stop if the body is kinematic, make the change, then
 * wake the body. Moves go the other way, through the transform first and then a sync. Without
 * state_ there is no body, so velocities read as zero and pushes do nothing.
 */
#include "engine/physics/rigidbody.hpp"

#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/physics/physics_world.hpp"

namespace engine {

ROBOCITY_REGISTER(Rigidbody, t) {
  t.Field("mass", &Rigidbody::mass)
      .Field("drag", &Rigidbody::drag)
      .Field("angularDrag", &Rigidbody::angularDrag)
      .Field("useGravity", &Rigidbody::useGravity)
      .Field("isKinematic", &Rigidbody::isKinematic)
      .Field("freezeRotation", &Rigidbody::freezeRotation)
      .Field("constraints", &Rigidbody::constraints)
      .Field("centerOfMass", &Rigidbody::centerOfMass);
}

namespace {
btVector3 Bt(Vector3 v) {
  return {v.x, v.y, v.z};
}
Vector3 Ours(const btVector3& v) {
  // btScalar is double in a double-precision Bullet build, and braces refuse an implicit narrowing
  // to float.
  return {static_cast<float>(v.x()), static_cast<float>(v.y()), static_cast<float>(v.z())};
}
}  // namespace

// Defined here, like the destructor, because the unique_ptr member needs the full BodyState type,
// which the header only declares.
Rigidbody::Rigidbody() = default;
// Copies the settings but not state_: two components cannot own one Bullet body, so a copy has no
// velocity or body until it is enabled. A new setting must be added here and in the assignment.
Rigidbody::Rigidbody(const Rigidbody& other)
    : Behaviour(other),
      mass(other.mass),
      drag(other.drag),
      angularDrag(other.angularDrag),
      useGravity(other.useGravity),
      isKinematic(other.isKinematic),
      freezeRotation(other.freezeRotation),
      constraints(other.constraints),
      centerOfMass(other.centerOfMass) {}
Rigidbody& Rigidbody::operator=(const Rigidbody& other) {
  Behaviour::operator=(other);
  mass = other.mass;
  drag = other.drag;
  angularDrag = other.angularDrag;
  useGravity = other.useGravity;
  isKinematic = other.isKinematic;
  freezeRotation = other.freezeRotation;
  constraints = other.constraints;
  centerOfMass = other.centerOfMass;
  return *this;
}
Rigidbody::~Rigidbody() {
  // state_ is still set only when no disable came first, so this takes the teardown path that
  // leaves transforms alone.
  if (state_) detail::ThePhysics().RemoveBody(this, true);
}

void Rigidbody::OnEnable() {
  detail::ThePhysics().AddBody(this);
}
void Rigidbody::OnDisable() {
  detail::ThePhysics().RemoveBody(this);
}

Vector3 Rigidbody::velocity() const {
  return state_ ? Ours(state_->body->getLinearVelocity()) : Vector3{};
}

void Rigidbody::SetVelocity(Vector3 v) {
  if (!state_) return;
  // Must come before the kinematic test: state_->kinematic is the value last given to Bullet, and
  // isKinematic may have changed since.
  detail::ThePhysics().ApplySettings(*state_);
  if (state_->kinematic) return;
  state_->body->setLinearVelocity(Bt(v));
  detail::ThePhysics().Wake(*state_);
}

Vector3 Rigidbody::angularVelocity() const {
  return state_ ? Ours(state_->body->getAngularVelocity()) : Vector3{};
}

void Rigidbody::SetAngularVelocity(Vector3 v) {
  if (!state_) return;
  detail::ThePhysics().ApplySettings(*state_);
  if (state_->kinematic) return;
  state_->body->setAngularVelocity(Bt(v));
  detail::ThePhysics().Wake(*state_);
}

Vector3 Rigidbody::worldCenterOfMass() const {
  return transform()->TransformPoint(centerOfMass);
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
  AddForceAtPosition(force, worldCenterOfMass(), mode);
}

void Rigidbody::AddRelativeForce(Vector3 force, ForceMode mode) {
  AddForce(transform()->TransformDirection(force), mode);
}

void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode) {
  if (!state_) return;
  auto& physics = detail::ThePhysics();
  physics.ApplySettings(*state_);
  if (state_->kinematic) return;
  btRigidBody& body = *state_->body;
  btVector3 f = Bt(force);
  // Bullet wants the offset from the centre of mass in world axes, not a world point; a zero
  // offset gives no torque.
  btVector3 at = Bt(position) - body.getCenterOfMassPosition();
  // Bullet divides by mass, so the mass-independent modes multiply by it first: an acceleration of
  // 3 on mass 2 is applied as a force of 6. Forces add up until the step, while impulses alter the
  // velocity at once.
  btScalar m = state_->mass > 0.0f ? state_->mass : 1.0f;
  switch (mode) {
    case ForceMode::Force:
      body.applyForce(f, at);
      break;
    case ForceMode::Acceleration:
      body.applyForce(f * m, at);
      break;
    case ForceMode::Impulse:
      body.applyImpulse(f, at);
      break;
    case ForceMode::VelocityChange:
      body.applyImpulse(f * m, at);
      break;
  }
  physics.Wake(*state_);
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
  if (!state_) return;
  auto& physics = detail::ThePhysics();
  physics.ApplySettings(*state_);
  if (state_->kinematic) return;
  btRigidBody& body = *state_->body;
  btVector3 t = Bt(torque);
  // Acceleration and velocity change do not depend on the body's inertia.
  btMatrix3x3 inertia = body.getInvInertiaTensorWorld();
  // The matrix is the inverse inertia, so inverting it gives the inertia that cancels Bullet's own
  // multiplication: with 0.5 about an axis, a torque of 3 becomes 6 and yields 3 again. A
  // near-zero determinant cannot be inverted, and the torque then goes in unscaled.
  bool invertible = std::fabs(inertia.determinant()) > 1e-12;
  btVector3 scaled = invertible ? inertia.inverse() * t : t;
  switch (mode) {
    case ForceMode::Force:
      body.applyTorque(t);
      break;
    case ForceMode::Acceleration:
      body.applyTorque(scaled);
      break;
    case ForceMode::Impulse:
      body.applyTorqueImpulse(t);
      break;
    case ForceMode::VelocityChange:
      body.applyTorqueImpulse(scaled);
      break;
  }
  physics.Wake(*state_);
}

void Rigidbody::AddRelativeTorque(Vector3 torque, ForceMode mode) {
  AddTorque(transform()->TransformDirection(torque), mode);
}

void Rigidbody::AddExplosionForce(float force, Vector3 position, float radius,
                                  float upwardsModifier, ForceMode mode) {
  if (!state_) return;
  Vector3 center = worldCenterOfMass();
  float distance = Vector3::Distance(center, position);
  if (radius > 0.0f && distance > radius) return;
  // Distance is measured to the real blast point, not the lowered one: force 100 at distance 4 of
  // radius 10 gives 60.
  float falloff = radius > 0.0f ? 1.0f - distance / radius : 1.0f;
  // The push comes from below the blast by the modifier, which tilts it upwards.
  Vector3 from = position - Vector3::up() * upwardsModifier;
  // With the blast at the origin, a modifier of 4 and the centre at (3, 0, 0), the direction is
  // (0.6, 0.8, 0).
  Vector3 direction = (center - from).normalized();
  if (direction == Vector3::zero()) direction = Vector3::up();
  AddForce(direction * (force * falloff), mode);
}

void Rigidbody::MovePosition(Vector3 position) {
  transform()->SetPosition(position);
  // The transform is set first because the sync reads the pose from it.
  if (state_) detail::ThePhysics().SyncMoved(this);
}

void Rigidbody::MoveRotation(Quaternion rotation) {
  transform()->SetRotation(rotation);
  if (state_) detail::ThePhysics().SyncMoved(this);
}

bool Rigidbody::IsSleeping() const {
  return state_ != nullptr && !state_->kinematic && !state_->body->isActive();
}

void Rigidbody::WakeUp() {
  if (state_) detail::ThePhysics().Wake(*state_);
}

void Rigidbody::Sleep() {
  if (!state_ || state_->kinematic) return;
  // Velocities are cleared first, or the body would carry on with its old motion once woken.
  state_->body->setLinearVelocity(btVector3(0, 0, 0));
  state_->body->setAngularVelocity(btVector3(0, 0, 0));
  state_->body->setActivationState(ISLAND_SLEEPING);
}

}  // namespace engine
