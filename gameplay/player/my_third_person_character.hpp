// MyThirdPersonCharacter: the player's robot body, on the kit's third-person character. Two
// movement modes (free running that turns the body toward the stick, and combat strafing that
// keeps the body facing the camera), an armed flag, kick, ground attack, car pick-up and throw,
// the high-jump and ground-attack effects, the look-at and hand IK, and the robot's death.
#pragma once

#include "engine/core/ref.hpp"
#include "engine/math/math.hpp"
#include "kits/character/third_person_character.hpp"

namespace engine {
class BoxCollider;
class GameObject;
class Transform;
}  // namespace engine

namespace gameplay {

enum class CharaterModes { Adventure = 0, Combat = 1 };

class MyThirdPersonCharacter : public kits::ThirdPersonCharacter {
 public:
  CharaterModes CharacterMode = CharaterModes::Adventure;
  bool kick = false;
  bool groundPunch = false;
  bool fire = false;
  int armed = 0;
  engine::Ref<engine::Transform> Camera_;
  engine::Ref<engine::Transform> LeftHandIK;
  engine::Ref<engine::Transform> RightHandIK;
  engine::Ref<engine::Transform> Gun;
  float m_Yaw = 0.0f;
  float m_PrevAngleY = 0.0f;
  engine::Ref<engine::GameObject> flyingeffect;
  engine::Ref<engine::GameObject> FObj;
  engine::Ref<engine::GameObject> JumpEffect;
  bool jumped = false;
  engine::Ref<engine::GameObject> GroundImact;
  engine::Ref<engine::GameObject> GImapct;
  engine::Ref<engine::Transform> PunchImpactPosition;
  engine::Ref<engine::BoxCollider> kickCollider;
  engine::Ref<engine::BoxCollider> HandCollider;
  bool dead = false;
  bool carPick = false;
  bool carThrow = false;
  // Whether the animator's clips carry the walk (root motion); without it the body walks at the
  // kit's `walkSpeed` along its heading (free running) or its strafe vector (combat).
  bool walkByRootMotion = false;

  // One physics step of the robot.
  void Move(engine::Vector3 move, bool crouch, bool jump);
  void PickTheCar();
  void ThrowTheCar();
  // The robot's health reached 0.
  void die();

  void Awake() override;
  void OnDisable() override;
  void OnAnimatorMove(engine::Animator& animator, engine::Vector3 deltaPosition,
                      engine::Quaternion deltaRotation) override;
  void OnAnimatorIK(engine::Animator& animator, int layerIndex) override;

 private:
  void TurnTowardCamera();
  void WalkWithoutRootMotion(engine::Vector3 localMove);
  void UpdateAnimator(engine::Vector3 move);
  void GroundAttackEffect();
  void HighJumpEffect();
  [[nodiscard]] float Yaw() const;
};

}  // namespace gameplay
