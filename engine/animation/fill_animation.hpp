// FillAnimation: an animation clip that takes the Image on its object from empty to full (the
// splash's loading bar). The clip lasts clipLength seconds of game time at speed 1; the Animator
// beside it scales that by its speed and by the float parameter speedParameter, as a state's
// speed multiplier would. Without a loop the image stays full once the clip has run.
#pragma once

#include <string>

#include "engine/core/behaviour.hpp"

namespace engine {

class FillAnimation : public Behaviour {
 public:
  float clipLength = 5.0f;
  std::string speedParameter;  // "" = no multiplier
  bool loop = false;

  void Update() override;
};

}  // namespace engine
