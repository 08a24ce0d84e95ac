// The player-body types other gameplay parts call into, with the behaviour they have so far;
// each grows in its own file.
#include "engine/core/registry.hpp"
#include "gameplay/dragon_controller.hpp"
#include "gameplay/my_third_person_character.hpp"

namespace gameplay {

ROBOCITY_REGISTER(MyThirdPersonCharacter, t) {}
ROBOCITY_REGISTER(DragonController, t) {}

void MyThirdPersonCharacter::die() {}
void DragonController::Die() {}

}  // namespace gameplay
