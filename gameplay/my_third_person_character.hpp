// MyThirdPersonCharacter: the player's robot body, on the kit's third-person character.
#pragma once

#include "kits/character/third_person_character.hpp"

namespace gameplay {

class MyThirdPersonCharacter : public kits::ThirdPersonCharacter {
 public:
  // The robot's health reached 0.
  void die();
};

}  // namespace gameplay
