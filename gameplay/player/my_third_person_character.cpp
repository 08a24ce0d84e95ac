/*
 * Turns a move vector and a set of action flags into body motion, animator parameters and spawned
 * effects. Move is the entry point: it checks the ground, works out turn and forward amounts for
 * the current mode, handles grounded or airborne motion, and then hands over to UpdateAnimator.
 * The effect methods run from there and read the animator state and the body's vertical speed.
 * Pick-up and throw requests wait in flags until that update, while die works on the animator
 * directly and ends the component.
 */
#include "gameplay/player/my_third_person_character.hpp"

#include <cmath>

#include "engine/animation/animator.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/time.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/platform/log.hpp"
#include "engine/render/camera.hpp"
#include "gameplay/flow/game_manager.hpp"
#include "gameplay/layer_fields.hpp"
#include "gameplay/player/my_third_person_user_control.hpp"
#include "gameplay/player/ui_controls_handler.hpp"
#include "gameplay/player/weapon_controller.hpp"

ROBOCITY_ENUM_NAMES(gameplay::CharaterModes, {"Adventure", gameplay::CharaterModes::Adventure},
                    {"Combat", gameplay::CharaterModes::Combat});

namespace gameplay {

using engine::Mathf;
using engine::Quaternion;
using engine::Vector3;

ROBOCITY_REGISTER(MyThirdPersonCharacter, t) {
  t.Base<kits::ThirdPersonCharacter>()
      .Field("CharacterMode", &MyThirdPersonCharacter::CharacterMode)
      .Field("armed", &MyThirdPersonCharacter::armed)
      .Field("Camera_", &MyThirdPersonCharacter::Camera_)
      .Field("LeftHandIK", &MyThirdPersonCharacter::LeftHandIK)
      .Field("RightHandIK", &MyThirdPersonCharacter::RightHandIK)
      .Field("Gun", &MyThirdPersonCharacter::Gun)
      .Field("flyingeffect", &MyThirdPersonCharacter::flyingeffect)
      .Field("JumpEffect", &MyThirdPersonCharacter::JumpEffect)
      .Field("GroundImact", &MyThirdPersonCharacter::GroundImact)
      .Field("PunchImpactPosition", &MyThirdPersonCharacter::PunchImpactPosition)
      .Field("kickCollider", &MyThirdPersonCharacter::kickCollider)
      .Field("HandCollider", &MyThirdPersonCharacter::HandCollider)
      .Field("walkByRootMotion", &MyThirdPersonCharacter::walkByRootMotion)
      .FieldReader("GroundLayer",
                   [](MyThirdPersonCharacter& c, const nlohmann::json& v, engine::FieldContext&) {
                     return ReadLayerMask(v, c.GroundLayer);
                   })
      .FieldReader("HeadLayer", [](MyThirdPersonCharacter& c, const nlohmann::json& v,
                                   engine::FieldContext&) { return ReadLayerMask(v, c.HeadLayer); })
      .Method("PickTheCar", &MyThirdPersonCharacter::PickTheCar)
      .Method("ThrowTheCar", &MyThirdPersonCharacter::ThrowTheCar)
      .Method("die", &MyThirdPersonCharacter::die);
}

namespace {

constexpr float kRadToDeg = 57.2957795f;
constexpr float kDamp = 0.1f;
constexpr float kCombatTurnRate = 6.0f;
constexpr float kImpactRaise = 6.7f;
constexpr float kImpactLifetime = 2.0f;
// A fraction of the ground attack state's length, compared with normalizedTime, not seconds.
constexpr float kImpactAt = 0.31f;
constexpr float kAimReach = 100.0f;

}  // namespace

void MyThirdPersonCharacter::Awake() {
  ThirdPersonCharacter::Awake();
  // Seeds the previous heading, so the first combat step measures its turn from the starting yaw
  // rather than from 0.
  m_PrevAngleY = Yaw();
}

float MyThirdPersonCharacter::Yaw() const {
  return transform()->eulerAngles().y;
}

// The order matters: the ground check comes first because the grounded branch depends on it, and
// the previous yaw is stored last so the next step can measure against it. Without a physics body
// nothing happens, not even the animator update.
void MyThirdPersonCharacter::Move(Vector3 move, bool crouch, bool jump) {
  if (body_ == nullptr) return;
  Vector3 local;
  if (CharacterMode == CharaterModes::Adventure) {
    // Only vectors longer than 1 are shortened, so a diagonal gains no speed while a half-pushed
    // stick stays at half.
    if (move.magnitude() > 1.0f) move = move.normalized();
    local = transform()->InverseTransformDirection(move);
    CheckGroundStatus();
    local = Vector3::ProjectOnPlane(local, groundNormal_);
    // The angle in radians from the body's forward axis to the wanted direction. On level ground a
    // move straight to the body's right gives local (1, 0, 0), hence a turn of about 1.57 and a
    // forward amount of 0.
    turnAmount_ = std::atan2(local.x, local.z);
    forwardAmount_ = local.z;
    ApplyExtraTurnRotation();
  } else {
    // Combat: the move is already a strafe vector in the body's own axes.
    CheckGroundStatus();
    local = move;
    turnAmount_ = move.x;
    forwardAmount_ = move.z;
    TurnTowardCamera();
  }

  if (grounded_) {
    // HighJumpEffect raises this flag during a strong rise. It is cleared here even when no
    // JumpEffect is set, so one such jump gives at most one landing effect.
    if (jumped) {
      jumped = false;
      if (JumpEffect) {
        engine::Object::Instantiate(JumpEffect.Get(), transform()->position(),
                                    Quaternion::identity());
      }
    }
    HandleGroundedMovement(crouch, jump);
  } else {
    HandleAirborneMovement();
  }
  ScaleCapsuleForCrouching(crouch);
  PreventStandingInLowHeadroom();
  // Runs after the grounded or airborne handling because it replaces the horizontal velocity and
  // keeps the vertical speed left by those steps.
  if (!walkByRootMotion) WalkWithoutRootMotion(local);
  UpdateAnimator(move);
  m_PrevAngleY = Yaw();
}

void MyThirdPersonCharacter::TurnTowardCamera() {
  const float before = Yaw();
  if (Camera_) {
    const float target = Camera_->eulerAngles().y;
    // Closes a share of the remaining angle each step, so the turn slows as it nears the camera's
    // heading. With a 0.02 s step the share is 0.12: a body 50 degrees off turns 6 degrees.
    // Interpolating as an angle takes the short way across 0/360.
    const float yaw = Mathf::LerpAngle(before, target, kCombatTurnRate * engine::Time::deltaTime());
    Vector3 euler = transform()->eulerAngles();
    transform()->SetEulerAngles({euler.x, yaw, euler.z});
  }
  // Measured from the end of the previous Move, and also when no camera is set. DeltaAngle handles
  // the wrap: from 350 to 10 degrees reads as 20, not -340.
  m_Yaw = Mathf::DeltaAngle(m_PrevAngleY, Yaw());
}

void MyThirdPersonCharacter::WalkWithoutRootMotion(Vector3 localMove) {
  // In free running, sideways input only turns the body, and the walk follows its facing. In
  // combat the strafe vector is rotated into world space, so the body can move sideways without
  // turning.
  Vector3 heading = CharacterMode == CharaterModes::Adventure
                        ? transform()->forward() * forwardAmount_
                        : transform()->TransformDirection({localMove.x, 0.0f, localMove.z});
  Vector3 v = heading * (walkSpeed * m_MoveSpeedMultiplier);
  v.y = body_->velocity().y;
  body_->SetVelocity(v);
}

void MyThirdPersonCharacter::OnAnimatorMove(engine::Animator& animator, Vector3 deltaPosition,
                                            Quaternion deltaRotation) {
  // Root motion is dropped when the walk is driven by velocity, so only one of the two moves the
  // body.
  if (walkByRootMotion)
    ThirdPersonCharacter::OnAnimatorMove(animator, deltaPosition, deltaRotation);
}

void MyThirdPersonCharacter::UpdateAnimator(Vector3 move) {
  // With the animator missing or disabled, pending pick-up and throw flags stay raised for a later
  // step, and neither effect method runs.
  if (animator_ == nullptr || !animator_->isActiveAndEnabled()) return;
  engine::Animator& a = *animator_;
  const float dt = engine::Time::deltaTime();
  if (CharacterMode == CharaterModes::Adventure) {
    a.SetInteger("CharacterMode", 0);
    a.SetFloat("Forward", forwardAmount_, kDamp, dt);
    a.SetFloat("Turn", turnAmount_, kDamp, dt);
  } else {
    a.SetFloat("Forward Input", forwardAmount_, kDamp, dt);
    a.SetFloat("Horizontal Input", turnAmount_, kDamp, dt);
    a.SetInteger("CharacterMode", 1);
    a.SetFloat("Yaw", m_Yaw);
  }
  if (carPick) {
    // Cleared as it is passed on, so one request fires one trigger. The throw flag below works the
    // same way.
    carPick = false;
    a.SetTrigger("CarPick");
  }
  if (carThrow) {
    carThrow = false;
    a.SetTrigger("CarThrow");
  }
  a.SetBool("Fire", fire);
  a.SetInteger("Armed", armed);
  a.SetBool("kick", kick);
  // This only opens the hit volume; releasing the button does not close it. KickImact disables the
  // box collider on its own object after a hit or late in the kick animation.
  if (kick && kickCollider) kickCollider->SetEnabled(true);
  a.SetBool("GroundAttack", groundPunch);
  a.SetBool("Crouch", crouching_);
  a.SetBool("OnGround", grounded_);
  if (!grounded_) a.SetFloat("Jump", body_->velocity().y);

  GroundAttackEffect();

  if (grounded_) {
    // Normalized time counts whole loops, so only the fraction tells which half of the stride is
    // playing. A time of 3.5 plus an offset of 0.2 gives 0.7, the second half, and JumpLeg becomes
    // the negated forward amount.
    const float cycle =
        std::fmod(a.GetCurrentAnimatorStateInfo(0).normalizedTime + m_RunCycleLegOffset, 1.0f);
    a.SetFloat("JumpLeg", (cycle < 0.5f ? 1.0f : -1.0f) * forwardAmount_);
  }
  HighJumpEffect();
  a.speed = grounded_ && move.magnitude() > 0.0f ? m_AnimSpeedMultiplier : 1.0f;
}

void MyThirdPersonCharacter::GroundAttackEffect() {
  const engine::AnimatorStateInfo state = animator_->GetCurrentAnimatorStateInfo(0);
  // The state stays past this point for many steps, so an impact object that still exists blocks
  // another spawn.
  if (!state.IsName("KB_GroundAttack") || state.normalizedTime <= kImpactAt || GImapct) return;
  if (!GroundImact || !PunchImpactPosition) return;
  GImapct = engine::Object::Instantiate(
      GroundImact.Get(), PunchImpactPosition->position() + Vector3::up() * kImpactRaise,
      Quaternion::identity());
  engine::Object::Destroy(GImapct.Get(), kImpactLifetime);
  engine::Debug::Log("punched");
}

void MyThirdPersonCharacter::HighJumpEffect() {
  if (!flyingeffect) return;
  const float vy = body_->velocity().y;
  // Only a rise faster than half the jump power counts. With a power of 12 the effect starts above
  // 6 and is removed when falling faster than 9, or on landing. FObj keeps a second one from
  // starting during the same rise.
  if (vy > 0.5f * m_JumpPower && !FObj) {
    FObj = engine::Object::Instantiate(flyingeffect.Get(), transform()->position(),
                                       transform()->rotation());
    // Lets Move spawn JumpEffect on a later grounded step. Without a flyingeffect this line is not
    // reached.
    jumped = true;
  }
  if (vy < -0.75f * m_JumpPower && FObj) engine::Object::Destroy(FObj.Get());
  if (grounded_ && FObj) engine::Object::Destroy(FObj.Get());
}

void MyThirdPersonCharacter::OnAnimatorIK(engine::Animator& animator, int layerIndex) {
  const engine::Camera* cam = engine::Camera::main();
  if (cam == nullptr) return;
  // The direction comes from the camera but the origin is the body, so head and gun point parallel
  // to the view, at a spot 100 units from the robot.
  const Vector3 aim = transform()->position() + cam->transform()->forward() * kAimReach;
  animator.SetLookAtWeight(1.0f);
  animator.SetLookAtPosition(aim);
  if (LeftHandIK) {
    animator.SetIKPositionWeight(engine::AvatarIKGoal::LeftHand, 1.0f);
    animator.SetIKPosition(engine::AvatarIKGoal::LeftHand, LeftHandIK->position());
  }
  if (RightHandIK) {
    animator.SetIKPositionWeight(engine::AvatarIKGoal::RightHand, 1.0f);
    animator.SetIKPosition(engine::AvatarIKGoal::RightHand, RightHandIK->position());
  }
  if (Gun) Gun->LookAt(aim);
}

void MyThirdPersonCharacter::OnDisable() {
  // A disabled component gets no further step that would remove the flying effect, so it is
  // removed here.
  if (FObj) engine::Object::Destroy(FObj.Get());
}

void MyThirdPersonCharacter::PickTheCar() {
  carPick = true;
  // The collider opens at once, while the animation waits for the next UpdateAnimator.
  if (HandCollider) HandCollider->SetEnabled(true);
}

void MyThirdPersonCharacter::ThrowTheCar() {
  carThrow = true;
}

void MyThirdPersonCharacter::die() {
  // Set directly rather than through a flag, because this component is destroyed below and cannot
  // count on another UpdateAnimator.
  if (animator_ != nullptr) animator_->SetTrigger("Dead");
  dead = true;
  if (auto* input = GetComponent<MyThirdPersonUserControl>()) engine::Object::Destroy(input);
  // The lines below still use this object, so they rely on destruction being deferred until after
  // this call.
  engine::Object::Destroy(this);
  if (auto* weapons = GetComponent<WeaponController>()) weapons->SetEnabled(false);
  if (auto* buttons = GetComponent<UIControlsHandler>()) buttons->SetEnabled(false);
  if (GameManager::state.instance != nullptr) GameManager::state.instance->OnFailAfter(5.0f);
}

}  // namespace gameplay
