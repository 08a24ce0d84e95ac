/*
 * Moves a capsule body once per call of Move and reports the result to the animator. Move runs in
 * a fixed order: find the ground, turn the body, jump or fall, size the capsule, set the walking
 * velocity, then feed the animator. The steps share `grounded_`, `crouching_`, `forwardAmount_`
 * and `turnAmount_`, so each relies on what the earlier ones left there. On the ground with a
 * working animator the horizontal velocity comes from OnAnimatorMove instead of Move. Awake must
 * run first, because it finds the components and records the standing capsule.
 */
#include "kits/character/third_person_character.hpp"

#include <algorithm>
#include <cmath>

#include "engine/animation/animator.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/rigidbody.hpp"

namespace kits {

using engine::Mathf;
using engine::Quaternion;
using engine::Vector3;

ROBOCITY_REGISTER(ThirdPersonCharacter, t) {
  t.Field("m_MovingTurnSpeed", &ThirdPersonCharacter::m_MovingTurnSpeed)
      .Field("m_StationaryTurnSpeed", &ThirdPersonCharacter::m_StationaryTurnSpeed)
      .Field("m_JumpPower", &ThirdPersonCharacter::m_JumpPower)
      .Field("m_GravityMultiplier", &ThirdPersonCharacter::m_GravityMultiplier)
      .Field("m_RunCycleLegOffset", &ThirdPersonCharacter::m_RunCycleLegOffset)
      .Field("m_MoveSpeedMultiplier", &ThirdPersonCharacter::m_MoveSpeedMultiplier)
      .Field("m_AnimSpeedMultiplier", &ThirdPersonCharacter::m_AnimSpeedMultiplier)
      .Field("m_GroundCheckDistance", &ThirdPersonCharacter::m_GroundCheckDistance)
      .Field("walkSpeed", &ThirdPersonCharacter::walkSpeed);
}

namespace {

constexpr float kRadToDeg = 57.2957795f;
constexpr float kHalf = 0.5f;
// A body at rest sits a hair above or below the ground's surface; the ground ray reaches this
// much further so that standing still never reads as falling.
constexpr float kContactSkin = 0.02f;

// Nearest solid hit along the ray that is not part of `self`.
bool CastPast(const engine::Rigidbody* self, Vector3 origin, Vector3 direction, float length,
              engine::LayerMask layers, engine::RaycastHit& out) {
  // Takes the first accepted hit, so "nearest" rests on RaycastAll giving its hits in order of
  // distance. The body's own colliders are skipped because the ray starts inside the capsule.
  // `out` is left untouched when nothing is found.
  for (const engine::RaycastHit& hit : engine::Physics::RaycastAll(
           origin, direction, length, layers, engine::QueryTriggerInteraction::Ignore)) {
    if (hit.collider == nullptr || hit.collider->attachedRigidbody() == self) continue;
    out = hit;
    return true;
  }
  return false;
}

}  // namespace

void ThirdPersonCharacter::Awake() {
  body_ = gameObject()->GetComponent<engine::Rigidbody>();
  capsule_ = gameObject()->GetComponent<engine::CapsuleCollider>();
  animator_ = gameObject()->GetComponent<engine::Animator>();
  // Physics must not tip or spin the capsule; ApplyExtraTurnRotation alone sets the heading. The
  // |= keeps constraints that were already set.
  if (body_ != nullptr) body_->constraints |= engine::kFreezeRotation;
  if (capsule_ != nullptr) {
    // The standing size is kept because crouching overwrites the collider's own values, and both
    // the halving and the return to full height are worked out from it.
    capsuleHeight_ = capsule_->height;
    capsuleCenter_ = capsule_->center;
  }
  // m_GroundCheckDistance changes during a jump, so the configured length is saved for the fall.
  origGroundCheckDistance_ = m_GroundCheckDistance;
}

void ThirdPersonCharacter::Move(Vector3 move, bool crouch, bool jump) {
  // The steps below use body_ without a check of their own.
  if (body_ == nullptr) return;
  if (move.magnitude() > 1.0f) move = move.normalized();
  Vector3 local = transform()->InverseTransformDirection(move);
  CheckGroundStatus();
  local = Vector3::ProjectOnPlane(local, groundNormal_);
  // Angle in radians from the body's forward axis to the wanted direction: 0 is straight ahead,
  // and a move straight to the right gives about 1.57.
  turnAmount_ = std::atan2(local.x, local.z);
  forwardAmount_ = local.z;
  ApplyExtraTurnRotation();

  if (grounded_) {
    HandleGroundedMovement(crouch, jump);
  } else {
    HandleAirborneMovement();
  }
  ScaleCapsuleForCrouching(crouch);
  PreventStandingInLowHeadroom();

  // Without root motion the body walks at its own speed along its heading, and keeps that
  // control in the air (a jump carries it onto the kerb it ran at).
  if (!RootMotionDrives()) {
    // The turn has already been applied, so this follows the new heading. A forward amount of 0.5
    // with the default speeds gives 2 m/s.
    Vector3 v = transform()->forward() * (forwardAmount_ * walkSpeed * m_MoveSpeedMultiplier);
    // Keeps the vertical speed, so falling goes on and a jump set earlier in this same call
    // survives.
    v.y = body_->velocity().y;
    body_->SetVelocity(v);
  }
  UpdateAnimator(move);
}

bool ThirdPersonCharacter::RootMotionDrives() const {
  return animator_ != nullptr && animator_->isActiveAndEnabled() && animator_->applyRootMotion &&
         animator_->controller() != nullptr;
}

void ThirdPersonCharacter::CheckGroundStatus() {
  // Starts 0.1 above the object's position, taken as the feet, so ground level with them is still
  // ahead of the ray. With the default distance of 0.1 the ray ends 0.02 below the feet.
  const Vector3 origin = transform()->position() + Vector3::up() * 0.1f;
  engine::RaycastHit hit;
  if (CastPast(body_, origin, Vector3::down(), m_GroundCheckDistance + kContactSkin, GroundLayer,
               hit)) {
    groundNormal_ = hit.normal;
    grounded_ = true;
    if (animator_ != nullptr) animator_->applyRootMotion = true;
  } else {
    grounded_ = false;
    groundNormal_ = Vector3::up();
    if (animator_ != nullptr) animator_->applyRootMotion = false;
  }
}

void ThirdPersonCharacter::ApplyExtraTurnRotation() {
  // With the defaults, a forward amount of 0.5 gives 270 degrees per second, or 5.4 degrees in a
  // 0.02 s step. A wanted turn of 90 degrees is then cut to 5.4, while one of 3 is made in full.
  const float turnSpeed = Mathf::Lerp(m_StationaryTurnSpeed, m_MovingTurnSpeed, forwardAmount_);
  const float degrees = turnAmount_ * kRadToDeg;
  // Never past the heading asked for.
  const float step = turnSpeed * engine::Time::deltaTime();
  const float turn = Mathf::Clamp(degrees, -step, step);
  transform()->SetRotation(transform()->rotation() * Quaternion::AngleAxis(turn, Vector3::up()));
}

void ThirdPersonCharacter::HandleGroundedMovement(bool crouch, bool jump) {
  // Holding crouch blocks the jump.
  if (!jump || crouch) return;
  if (animator_ != nullptr && animator_->controller() != nullptr) {
    auto state = animator_->GetCurrentAnimatorStateInfo(0);
    // With a controller, a jump may start only from these two states of layer 0; without one,
    // being on the ground is enough.
    if (!state.IsName("Grounded") && !state.IsName("Movement")) return;
  }
  Vector3 v = body_->velocity();
  v.y = m_JumpPower;
  body_->SetVelocity(v);
  // Leaves the ground state at once, so the rest of this Move treats the body as airborne: root
  // motion is off and the walking velocity applies.
  grounded_ = false;
  if (animator_ != nullptr) animator_->applyRootMotion = false;
  m_GroundCheckDistance = 0.1f;
}

void ThirdPersonCharacter::HandleAirborneMovement() {
  const Vector3 g = engine::Physics::gravity();
  // Adds only the share beyond normal gravity, which the physics step applies itself. With a
  // multiplier of 2 and gravity of -9.81, this adds another -9.81.
  body_->AddForce(g * m_GravityMultiplier - g, engine::ForceMode::Acceleration);
  // While rising, the ray is 0.03 long from 0.1 above the feet and stops short of them, so the
  // ground just left does not end the jump. Falling restores the full length.
  m_GroundCheckDistance = body_->velocity().y < 0.0f ? origGroundCheckDistance_ : 0.01f;
}

bool ThirdPersonCharacter::HeadroomBlocked() const {
  if (capsule_ == nullptr) return false;
  // Spheres a little narrower than the body fill the room it needs between its crouched head
  // and its standing head; anything there but the body itself keeps it down.
  const float r = capsule_->radius * 0.9f;
  const float bottom = capsuleCenter_.y - capsuleHeight_ * kHalf;
  const float crouchedTop = bottom + capsuleHeight_ * kHalf;
  const float standingTop = bottom + capsuleHeight_;
  const Vector3 base = transform()->position();
  // With height 2, centre y 1 and radius 0.5, r is 0.45 and the space to test runs from 1 to 2.
  // The sphere centres are 1.45 and then 1.55, held there by the min so that no sphere reaches
  // above the standing head.
  for (float h = crouchedTop + r; h - r < standingTop; h += r) {
    for (engine::Collider* c :
         engine::Physics::OverlapSphere(base + Vector3::up() * std::min(h, standingTop - r), r,
                                        HeadLayer, engine::QueryTriggerInteraction::Ignore)) {
      if (c->attachedRigidbody() != body_) return true;
    }
  }
  return false;
}

void ThirdPersonCharacter::ScaleCapsuleForCrouching(bool crouch) {
  if (capsule_ == nullptr) return;
  // A crouch asked for in the air is handled like standing up.
  if (grounded_ && crouch) {
    if (crouching_) return;
    // Height 2 with centre y 1 becomes height 1 with centre y 0.5, so the bottom stays at 0 and
    // the feet do not leave the ground.
    capsule_->height = capsuleHeight_ * kHalf;
    capsule_->center = capsuleCenter_ * kHalf;
    crouching_ = true;
    return;
  }
  if (HeadroomBlocked()) {
    crouching_ = true;
    return;
  }
  capsule_->height = capsuleHeight_;
  capsule_->center = capsuleCenter_;
  crouching_ = false;
}

void ThirdPersonCharacter::PreventStandingInLowHeadroom() {
  if (!crouching_ && HeadroomBlocked()) crouching_ = true;
}

void ThirdPersonCharacter::UpdateAnimator(Vector3 move) {
  if (animator_ == nullptr || !animator_->isActiveAndEnabled()) return;
  const float dt = engine::Time::deltaTime();
  animator_->SetFloat("Forward", forwardAmount_, 0.1f, dt);
  animator_->SetFloat("Turn", turnAmount_, 0.1f, dt);
  animator_->SetBool("Crouch", crouching_);
  animator_->SetBool("OnGround", grounded_);
  if (!grounded_) animator_->SetFloat("Jump", body_->velocity().y);
  // Which leg leads, from the run cycle: the jump starts off that leg.
  const float cycle = std::fmod(
      animator_->GetCurrentAnimatorStateInfo(0).normalizedTime + m_RunCycleLegOffset, 1.0f);
  const float leg = (cycle < kHalf ? 1.0f : -1.0f) * forwardAmount_;
  if (grounded_) animator_->SetFloat("JumpLeg", leg);
  animator_->speed = grounded_ && move.magnitude() > 0.0f ? m_AnimSpeedMultiplier : 1.0f;
}

void ThirdPersonCharacter::OnAnimatorMove(engine::Animator& animator, Vector3 deltaPosition,
                                          Quaternion deltaRotation) {
  const float dt = engine::Time::deltaTime();
  // The division by dt below needs a step longer than zero, and in the air Move sets the velocity.
  if (body_ == nullptr || !grounded_ || dt <= 0.0f) return;
  // Turns a displacement into a velocity: 0.08 m in 0.02 s is 4 m/s. `deltaRotation` is not
  // applied, as turning belongs to ApplyExtraTurnRotation.
  Vector3 v = deltaPosition * (m_MoveSpeedMultiplier / dt);
  v.y = body_->velocity().y;
  body_->SetVelocity(v);
}

}  // namespace kits
