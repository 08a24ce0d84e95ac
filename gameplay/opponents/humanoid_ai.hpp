// HumanoidAI: the gunner on an enemy robot's robot-form model. It takes its target from the
// robot that owns it, fires the chosen weapon while the player's robot or dragon is in its sights
// and the robot's upper body stands in "rifle idle", and never fires once the robot is dead.
#pragma once

#include "engine/core/ref.hpp"
#include "gameplay/opponents/gunner.hpp"

namespace gameplay {

class RobotAI;

class HumanoidAI : public Gunner {
 public:
  engine::Ref<RobotAI> RoboParent;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void LateUpdate() override;
};

}  // namespace gameplay
