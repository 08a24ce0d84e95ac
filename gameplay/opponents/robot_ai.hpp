// RobotAI: an enemy robot's brain. The robot drives toward its target as a car; inside
// `TargetDistance` it starts the car model's transformation, and when that animation ends the
// robot model takes over, walking and turning toward the target while its gunner shoots. Its
// death is started by the robot's health (DamageManager::Dead): in robot form the robot plays its
// death and falls as a corpse; in car form it explodes through the health's `Effect`.
#pragma once

#include "engine/core/behaviour.hpp"
#include "engine/core/layer_mask.hpp"
#include "engine/core/ref.hpp"

namespace engine {
class Animator;
class GameObject;
class NavMeshAgent;
class Transform;
}  // namespace engine

namespace gameplay {

class HumanoidAI;

enum class TransformStates { car = 0, robot = 1 };

class RobotAI : public engine::Behaviour {
 public:
  TransformStates TransformState = TransformStates::car;
  TransformStates LastTransformState = TransformStates::car;
  engine::Ref<engine::Transform> Target;
  engine::Ref<engine::NavMeshAgent> navAgent;
  float distance = 0.0f;
  float TargetDistance = 15.0f;
  engine::Ref<engine::GameObject> TransformableBot;
  engine::Ref<engine::Animator> TransformableBotAnim;
  engine::Ref<engine::GameObject> HumanoidAI;
  engine::Ref<engine::Animator> HumanoidAIAnim;
  float YPrevAngle = 0.0f;
  float m_Yaw = 0.0f;
  bool dead = false;
  engine::Ref<engine::GameObject> CarDeadEffect;
  engine::LayerMask none;

  // The car model's transformation animation ended: the robot model takes over.
  void TransformationComplete();
  // The robot's death, from its health's destruction step. Runs once.
  virtual void Die();
  // Ten seconds after a death in robot form: the corpse falls and goes 3 s later.
  void DeadNDisappear();
  // Chases `target` from now on, the robot's gunner included.
  void SetTarget(engine::Transform* target);
  // The gunner on the robot model (shown or not), or null.
  [[nodiscard]] gameplay::HumanoidAI* RobotGunner() const;

  void Awake() override;
  void Update() override;

 private:
  void TurnTowardTarget(engine::Transform& target);
  void StopNavigating();
};

}  // namespace gameplay

#include "engine/core/field_codec.hpp"

ROBOCITY_ENUM_NAMES(gameplay::TransformStates, {"car", gameplay::TransformStates::car},
                    {"robot", gameplay::TransformStates::robot});
