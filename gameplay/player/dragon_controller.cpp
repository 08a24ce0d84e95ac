/*
 * Turns a world-space move vector and a jump flag into the dragon's turning, velocity and
 * animation. Each Move probes the ground first, then turns the body, then runs either the grounded
 * or the airborne step, and last feeds the animator from the results. Two flags carry the state
 * between steps: m_IsGrounded is measured anew each time, while inAir means powered flight with
 * gravity off and is changed by jumps, ForceFly and landing. Once dead is set, Move, Update and
 * ForceFly do nothing.
 */
#include "gameplay/player/dragon_controller.hpp"

#include <cmath>

#include "engine/animation/animator.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/time.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/platform/log.hpp"
#include "gameplay/flow/game_manager.hpp"
#include "gameplay/layer_fields.hpp"
#include "gameplay/player/dragon_user_input.hpp"

namespace gameplay {

using engine::Mathf;
using engine::Quaternion;
using engine::Vector3;

ROBOCITY_REGISTER(DragonController, t) {
  t.Field("m_JumpPower", &DragonController::m_JumpPower)
      .Field("m_GravityMultiplier", &DragonController::m_GravityMultiplier)
      .Field("m_RunCycleLegOffset", &DragonController::m_RunCycleLegOffset)
      .Field("m_MoveSpeedMultiplier", &DragonController::m_MoveSpeedMultiplier)
      .Field("m_AnimSpeedMultiplier", &DragonController::m_AnimSpeedMultiplier)
      .Field("m_GroundCheckDistance", &DragonController::m_GroundCheckDistance)
      .FieldReader("GroundLayer", LayerMaskField<DragonController, &DragonController::GroundLayer>)
      .Field("m_MovingTurnSpeed", &DragonController::m_MovingTurnSpeed)
      .Field("m_StationaryTurnSpeed", &DragonController::m_StationaryTurnSpeed)
      .Field("MaxSpeed", &DragonController::MaxSpeed)
      .Field("fireFx", &DragonController::fireFx)
      .Field("Controls", &DragonController::Controls)
      .Field("RobotControls", &DragonController::RobotControls)
      .Method("Die", &DragonController::Die)
      .Method("ForceFly", &DragonController::ForceFly);
}

namespace {

constexpr float kRadToDeg = 57.2957795f;
// Seconds from the take-off jump to ForceFly; until then the body rises and falls under gravity.
constexpr float kTakeOffToFlight = 1.2f;
// This is an acceleration: at a step of 0.02 s a held button changes the vertical speed by 0.12,
// so one second of holding adds 6.
constexpr float kClimbRate = 6.0f;
// The ground ray reaches this much past the check distance, so a body resting a hair above or
// below the surface reads as standing (as the robot's does).
constexpr float kContactSkin = 0.02f;

}  // namespace

void DragonController::Awake() {
  inAir = false;
  if (!m_Animator) m_Animator = GetComponent<engine::Animator>();
  if (!m_Rigidbody) m_Rigidbody = GetComponent<engine::Rigidbody>();
  // Physics must not tip the body over; turning is done only through the transform in
  // ApplyExtraTurnRotation.
  if (m_Rigidbody) m_Rigidbody->constraints |= engine::kFreezeRotation;
  // AirborneMovement overwrites m_GroundCheckDistance, so the configured value is kept here to be
  // restored when falling.
  m_OrigGroundCheckDistance = m_GroundCheckDistance;
}

void DragonController::Update() {
  if (dead) return;
  // The activeSelf test makes the swap of control sets happen once, and it waits until the game is
  // unpaused.
  if (engine::Time::timeScale() > 0.0f && Controls && !Controls->activeSelf()) {
    Controls->SetActive(true);
    if (RobotControls) RobotControls->SetActive(false);
  }
}

void DragonController::Move(Vector3 move, bool jump) {
  if (!m_Rigidbody || dead) return;
  // Shorter vectors keep their length, so a half-pushed stick still means half speed.
  if (move.magnitude() > 1.0f) move = move.normalized();
  Vector3 local = transform()->InverseTransformDirection(move);
  // The ground check has to come before the projection, which uses the normal it finds.
  CheckGroundStatus();
  local = Vector3::ProjectOnPlane(local, m_GroundNormal);
  // The angle is in radians from straight ahead: a move to the right (x 1, z 0) gives about 1.57,
  // or 90 degrees.
  m_TurnAmount = std::atan2(local.x, local.z);
  m_ForwardAmount = local.z;
  ApplyExtraTurnRotation();
  if (m_IsGrounded) {
    GroundedMovement(jump);
  } else {
    AirborneMovement(jump);
  }
  UpdateAnimator(move);
}

void DragonController::CheckGroundStatus() {
  // The ray starts 0.1 above the pivot. With a check distance of 0.1 plus the 0.02 skin it ends
  // 0.02 below the pivot.
  const Vector3 origin = transform()->position() + Vector3::up() * 0.1f;
  bool hit = false;
  for (const engine::RaycastHit& h :
       engine::Physics::RaycastAll(origin, Vector3::down(), m_GroundCheckDistance + kContactSkin,
                                   GroundLayer, engine::QueryTriggerInteraction::Ignore)) {
    // The dragon's own colliders lie in the ray's path and would otherwise count as ground.
    if (h.collider == nullptr || h.collider->attachedRigidbody() == m_Rigidbody.Get()) continue;
    m_GroundNormal = h.normal;
    hit = true;
    break;
  }
  m_IsGrounded = hit;
  if (!hit) m_GroundNormal = Vector3::up();
  if (m_Animator) m_Animator->applyRootMotion = hit;
}

void DragonController::ApplyExtraTurnRotation() {
  // The turn rate is blended by forward input: with the default speeds, 0.5 gives 270 degrees per
  // second, or at most 5.4 degrees in a 0.02 s step. The clamp stops the turn from overshooting
  // the wanted direction.
  const float turnSpeed = Mathf::Lerp(m_StationaryTurnSpeed, m_MovingTurnSpeed, m_ForwardAmount);
  const float step = turnSpeed * engine::Time::deltaTime();
  const float turn = Mathf::Clamp(m_TurnAmount * kRadToDeg, -step, step);
  transform()->SetRotation(transform()->rotation() * Quaternion::AngleAxis(turn, Vector3::up()));
}

// Needs a Rigidbody; Move and Die test for one before they get here.
void DragonController::SetGravity(bool on) {
  m_Rigidbody->useGravity = on;
}

void DragonController::GroundedMovement(bool jump) {
  // Back on the ground after a flight: the flight is over and gravity holds the body again.
  if (inAir) {
    inAir = false;
    SetGravity(true);
  }
  // Breathing fire, the dragon stands where it is.
  Vector3 walk = fire ? Vector3::zero() : transform()->forward() * (MaxSpeed * m_ForwardAmount);
  // Standing still to breathe fire cancels only the horizontal speed; the vertical speed is kept.
  if (fire) walk.y = m_Rigidbody->velocity().y;
  m_Rigidbody->SetVelocity(walk);
  if (!jump) return;
  // With a controller loaded, a jump starts only from the ground movement state, so one pressed
  // during another animation is dropped. Without an animator or controller it is always allowed.
  if (m_Animator && m_Animator->controller() != nullptr &&
      !m_Animator->GetCurrentAnimatorStateInfo(0).IsName("GroundMovment")) {
    return;
  }
  Vector3 v = m_Rigidbody->velocity();
  v.y = m_JumpPower;
  m_Rigidbody->SetVelocity(v);
  // Clearing the flag here lets UpdateAnimator report the take-off in this same step instead of
  // the next.
  m_IsGrounded = false;
  if (m_Animator) m_Animator->applyRootMotion = false;
  m_GroundCheckDistance = 0.1f;
  Invoke("ForceFly", kTakeOffToFlight);
}

void DragonController::AirborneMovement(bool jump) {
  const bool inFlightState = !m_Animator || m_Animator->controller() == nullptr ||
                             m_Animator->GetCurrentAnimatorStateInfo(0).IsName("Airborn Movment");
  // A jump in the air toggles flight: gravity goes off when it begins and on again when it ends.
  // The rest of the step is skipped, so the velocity is left as it was.
  if (jump && inFlightState) {
    engine::Debug::Log(std::string("air") + (inAir ? "True" : "False"));
    inAir = !inAir;
    SetGravity(!inAir);
    return;
  }
  if (inAir) {
    const float dt = engine::Time::deltaTime();
    const float vy = m_Rigidbody->velocity().y;
    // The vertical speed is rebuilt each step, so with an upright body and neither button held the
    // dragon hovers at once. When both are held, the later line wins and it dives.
    Vector3 v = transform()->forward() * (MaxSpeed * m_ForwardAmount);
    if (upButton) v.y = vy + kClimbRate * dt;
    if (downBtn) v.y = vy - kClimbRate * dt;
    m_Rigidbody->SetVelocity(v);
    return;
  }
  const Vector3 g = engine::Physics::gravity();
  // Normal gravity already acts on the body, so only the excess is added: a multiplier of 2 adds
  // one more g.
  m_Rigidbody->AddForce(g * m_GravityMultiplier - g, engine::ForceMode::Acceleration);
  // While rising, the ray is only 0.03 long and ends above the pivot, so the ground just left is
  // not taken for a landing. Falling restores the full reach.
  m_GroundCheckDistance = m_Rigidbody->velocity().y < 0.0f ? m_OrigGroundCheckDistance : 0.01f;
}

// If the dragon has already landed when this runs, the next grounded step ends the flight again.
void DragonController::ForceFly() {
  if (dead) return;
  inAir = true;
  SetGravity(false);
}

void DragonController::UpdateAnimator(Vector3 move) {
  engine::Animator* a = m_Animator.Get();
  const engine::AnimatorStateInfo state =
      a != nullptr ? a->GetCurrentAnimatorStateInfo(0) : engine::AnimatorStateInfo{};
  if (fireFx) {
    // The flame shows only in the middle of the clip, between 20% and 90%, and is switched before
    // the early return so that a disabled animator does not skip it.
    const bool breathing = (state.IsName("breath fire") || state.IsName("fly breath fire")) &&
                           state.normalizedTime > 0.2f && state.normalizedTime < 0.9f;
    if (fireFx->activeSelf() != breathing) fireFx->SetActive(breathing);
  }
  if (a == nullptr || !a->isActiveAndEnabled()) return;
  a->SetFloat("Forward", m_ForwardAmount, 0.1f, engine::Time::deltaTime());
  a->SetBool("Fire", fire);
  a->SetBool("OnGround", m_IsGrounded);
  if (!m_IsGrounded) a->SetFloat("Jump", m_Rigidbody->velocity().y);
  if (m_IsGrounded) {
    // Picks the leading leg from the run cycle: at 0.4 with an offset of 0.2 the cycle is 0.6, in
    // the second half, so the sign is negative.
    const float cycle = std::fmod(state.normalizedTime + m_RunCycleLegOffset, 1.0f);
    a->SetFloat("JumpLeg", (cycle < 0.5f ? 1.0f : -1.0f) * m_ForwardAmount);
  }
  a->speed = m_IsGrounded && move.magnitude() > 0.0f ? m_AnimSpeedMultiplier : 1.0f;
}

void DragonController::Die() {
  if (fireFx) fireFx->SetActive(false);
  // Death in flight must give gravity back, or the body would stay hanging in the air.
  if (m_Rigidbody) SetGravity(true);
  if (m_Animator) m_Animator->SetTrigger("Dead");
  dead = true;
  if (auto* input = GetComponent<DragonUserInput>()) engine::Object::Destroy(input);
  engine::Object::Destroy(this);
  if (Controls) Controls->SetActive(false);
  if (GameManager::state.instance != nullptr) GameManager::state.instance->OnFailAfter(5.0f);
}

}  // namespace gameplay
