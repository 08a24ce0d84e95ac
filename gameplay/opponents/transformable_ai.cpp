/*
 * Finds the RobotAI above this object in Awake, unless one is already set, and forwards
 * TransformationComplete to it; once that robot is gone the call does nothing.
 */
#include "gameplay/opponents/transformable_ai.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "gameplay/opponents/robot_ai.hpp"

namespace gameplay {

ROBOCITY_REGISTER(TransformableAI, t) {
  t.Field("RoboParent", &TransformableAI::RoboParent)
      .Method("TransformationComplete", &TransformableAI::TransformationComplete);
}

void TransformableAI::Awake() {
  if (!RoboParent) RoboParent = GetComponentInParent<RobotAI>(true);
}

void TransformableAI::TransformationComplete() {
  if (RobotAI* robot = RoboParent.Get()) robot->TransformationComplete();
}

}  // namespace gameplay
