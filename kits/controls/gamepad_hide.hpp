// GamepadHide: on the root of a set of on-screen controls (the robot's, the car's, the dragon's
// sticks and buttons). While the player plays with a gamepad (Input::gamepadInUse) the set draws
// nothing: every picture and label under it is switched off. A touch or a mouse press brings the
// pad's turn to an end and the set back as it was (what was off before stays off).
#pragma once

#include <vector>

#include "engine/core/behaviour.hpp"

namespace engine {
class Graphic;
}

namespace kits {

class GamepadHide : public engine::Behaviour {
 public:
  void Update() override;

  [[nodiscard]] bool hiding() const { return !hidden_.empty(); }

 private:
  // What this switched off, to switch back on.
  std::vector<engine::Graphic*> hidden_;
};

}  // namespace kits
