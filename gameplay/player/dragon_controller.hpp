// DragonController: the dragon, the player's flying body. It walks and breathes fire on the
// ground, takes off with a jump (flying 1.2 s later, gravity off), flies at `MaxSpeed` climbing
// and diving on the "Up" and "Down" buttons, drops out of flight with another jump and lands on
// `GroundLayer`. Its health's destruction step calls Die, which fails the game 5 s later.
#pragma once

#include "engine/core/behaviour.hpp"
#include "engine/core/layer_mask.hpp"
#include "engine/core/ref.hpp"
#include "engine/math/math.hpp"

namespace engine {
class Animator;
class GameObject;
class Rigidbody;
}  // namespace engine

namespace gameplay {

class DragonController : public engine::Behaviour {
 public:
  engine::Ref<engine::Rigidbody> m_Rigidbody;
  engine::Ref<engine::Animator> m_Animator;
  float m_JumpPower = 12.0f;
  float m_GravityMultiplier = 2.0f;
  float m_RunCycleLegOffset = 0.2f;
  float m_MoveSpeedMultiplier = 1.0f;
  float m_AnimSpeedMultiplier = 1.0f;
  float m_GroundCheckDistance = 0.1f;
  engine::LayerMask GroundLayer{0xffffffffu & ~(1u << 2)};
  bool m_IsGrounded = false;
  float m_OrigGroundCheckDistance = 0.1f;
  float m_MovingTurnSpeed = 360.0f;
  float m_StationaryTurnSpeed = 180.0f;
  float MaxSpeed = 8.0f;
  float m_TurnAmount = 0.0f;
  float m_ForwardAmount = 0.0f;
  engine::Vector3 m_GroundNormal = engine::Vector3::up();
  bool fire = false;
  bool inAir = false;
  engine::Ref<engine::GameObject> fireFx;
  bool upButton = false;
  bool downBtn = false;
  bool dead = false;
  engine::Ref<engine::GameObject> Controls;
  engine::Ref<engine::GameObject> RobotControls;

  // One physics step of the dragon.
  void Move(engine::Vector3 move, bool jump);
  // The dragon's health reached 0.
  void Die();
  // Called by name after a take-off jump: flight starts.
  void ForceFly();

  void Awake() override;
  void Update() override;

 private:
  void CheckGroundStatus();
  void ApplyExtraTurnRotation();
  void GroundedMovement(bool jump);
  void AirborneMovement(bool jump);
  void SetGravity(bool on);
  void UpdateAnimator(engine::Vector3 move);
};

}  // namespace gameplay
