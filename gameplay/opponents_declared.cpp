// The opponent types other gameplay parts call into. Their behaviour grows with the opponents;
// until then a death or a target switch has nothing to act on.
#include "engine/core/registry.hpp"
#include "gameplay/police_ai_spawner.hpp"
#include "gameplay/police_man_ai.hpp"
#include "gameplay/robot_ai.hpp"
#include "gameplay/transformable_ai_spawner.hpp"

namespace gameplay {

ROBOCITY_REGISTER(RobotAI, t) {}
ROBOCITY_REGISTER(PoliceManAI, t) {}
ROBOCITY_REGISTER(TransformableAISpawner, t) {}
ROBOCITY_REGISTER(PoliceAISpawner, t) {}

void RobotAI::Die() {}
void PoliceManAI::Die() {}
void TransformableAISpawner::SwitchTarget(engine::GameObject*) {}
void PoliceAISpawner::SwitchTarget(engine::GameObject*) {}

}  // namespace gameplay
