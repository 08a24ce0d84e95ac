// ThirdPersonCharacter: the capsule body of a walking character, moved once per physics step by
// Move(move, crouch, jump). The move vector (world space, length up to 1) turns the body towards
// it, quicker when standing than when running, and drives it forwards: by the animator's root
// motion when an animator with root motion is on the body, else at `walkSpeed`. A ray at the
// feet finds the ground; off it the body falls under gravity times `m_GravityMultiplier`.
// Jumping starts from the ground only, crouching halves the capsule, and a crouching body under
// a low ceiling stays crouched until it has headroom. The animator (when there is one) gets
// "Forward", "Turn", "Crouch", "OnGround", "Jump" and "JumpLeg".
#pragma once

#include "engine/animation/animator_callbacks.hpp"
#include "engine/core/behaviour.hpp"
#include "engine/core/layer_mask.hpp"
#include "engine/math/math.hpp"

namespace engine {
class Animator;
class CapsuleCollider;
class Rigidbody;
}  // namespace engine

namespace kits {

class ThirdPersonCharacter : public engine::Behaviour, public engine::AnimatorCallbacks {
 public:
  float m_MovingTurnSpeed = 360.0f;      // degrees per second at full forward
  float m_StationaryTurnSpeed = 180.0f;  // degrees per second standing
  float m_JumpPower = 12.0f;
  float m_GravityMultiplier = 2.0f;
  float m_RunCycleLegOffset = 0.2f;
  float m_MoveSpeedMultiplier = 1.0f;
  float m_AnimSpeedMultiplier = 1.0f;
  float m_GroundCheckDistance = 0.1f;
  float walkSpeed = 4.0f;  // m/s at full forward without root motion
  engine::LayerMask GroundLayer{0xffffffffu & ~(1u << 2)};
  engine::LayerMask HeadLayer{0xffffffffu & ~(1u << 2)};

  void Move(engine::Vector3 move, bool crouch, bool jump);

  [[nodiscard]] bool isGrounded() const { return grounded_; }
  [[nodiscard]] bool isCrouching() const { return crouching_; }
  [[nodiscard]] float forwardAmount() const { return forwardAmount_; }
  [[nodiscard]] float turnAmount() const { return turnAmount_; }
  [[nodiscard]] engine::Vector3 groundNormal() const { return groundNormal_; }

  void Awake() override;
  void OnAnimatorMove(engine::Animator& animator, engine::Vector3 deltaPosition,
                      engine::Quaternion deltaRotation) override;
  [[nodiscard]] bool takesRootMotion() const override { return true; }

 protected:
  void CheckGroundStatus();
  void ApplyExtraTurnRotation();
  void HandleGroundedMovement(bool crouch, bool jump);
  void HandleAirborneMovement();
  void ScaleCapsuleForCrouching(bool crouch);
  void PreventStandingInLowHeadroom();
  void UpdateAnimator(engine::Vector3 move);
  [[nodiscard]] bool HeadroomBlocked() const;
  [[nodiscard]] bool RootMotionDrives() const;

  engine::Rigidbody* body_ = nullptr;
  engine::CapsuleCollider* capsule_ = nullptr;
  engine::Animator* animator_ = nullptr;
  bool grounded_ = false;
  bool crouching_ = false;
  float turnAmount_ = 0.0f;
  float forwardAmount_ = 0.0f;
  float origGroundCheckDistance_ = 0.1f;
  float capsuleHeight_ = 2.0f;
  engine::Vector3 capsuleCenter_;
  engine::Vector3 groundNormal_ = engine::Vector3::up();
};

}  // namespace kits
