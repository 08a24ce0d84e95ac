// ThirdPersonUserControl: drives a ThirdPersonCharacter on its object from the named inputs, as a
// player expects of a third-person game: "Horizontal"/"Vertical" (the move stick or WASD) move it
// relative to the main camera's view on the ground, half speed unless "Sprint" is held, "Jump"
// jumps, "Crouch" held crouches. Without a main camera the axes are world x and z.
#pragma once

#include <string>

#include "engine/core/behaviour.hpp"

namespace kits {

class ThirdPersonUserControl : public engine::Behaviour {
 public:
  std::string horizontalAxis = "Horizontal";
  std::string verticalAxis = "Vertical";
  std::string jumpButton = "Jump";
  std::string crouchButton = "Crouch";
  std::string sprintButton = "Sprint";
  float walkShare = 0.5f;  // of full speed without sprint

  void Update() override;
  void FixedUpdate() override;

 private:
  bool jump_ = false;  // a press seen in a frame, kept for the next physics step
};

}  // namespace kits
