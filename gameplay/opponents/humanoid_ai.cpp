/*
 * Drives the gunner from its owning robot: the target is taken in Awake, firing is decided in
 * Update and the gun is turned in LateUpdate.
 */
#include "gameplay/opponents/humanoid_ai.hpp"

#include "engine/animation/animator.hpp"
#include "engine/core/game_object.hpp"
#include "gameplay/opponents/robot_ai.hpp"

namespace gameplay {

ROBOCITY_REGISTER(HumanoidAI, t) {
  DescribeGunner(t);
  t.Field("RoboParent", &HumanoidAI::RoboParent);
}

void HumanoidAI::Awake() {
  StoreGunRotations();
  if (!RoboParent) RoboParent = GetComponentInParent<RobotAI>(true);
  if (RoboParent) Target = RoboParent->Target;
  TargetOffsetToUse = TargetOffset;
}

void HumanoidAI::OnEnable() {
  PickRandomWeapon();
}

void HumanoidAI::OnDisable() {
  HideWeapons();
}

void HumanoidAI::Update() {
  RobotAI* robot = RoboParent.Get();
  if (robot == nullptr || robot->dead) {
    shoot = false;
    return;
  }
  // Fires on the previous update's decision, so LateUpdate has had a chance to aim the gun before
  // the first shot.
  if (shoot) LaunchWeapon();
  shoot = DecideShoot(robot->HumanoidAIAnim.Get());
}

void HumanoidAI::LateUpdate() {
  AimGun();
}

}  // namespace gameplay
