// TransformableAI: on an enemy robot's car-form model; the animation event at the end of the
// car-to-robot transformation reaches the robot's brain through it.
#pragma once

#include "engine/core/behaviour.hpp"
#include "engine/core/ref.hpp"

namespace gameplay {

class RobotAI;

class TransformableAI : public engine::Behaviour {
 public:
  engine::Ref<RobotAI> RoboParent;

  void TransformationComplete();

  void Awake() override;
};

}  // namespace gameplay
