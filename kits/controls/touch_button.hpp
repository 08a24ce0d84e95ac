// TouchButton: an on-screen button that holds a named input button ("Jump", "kick",
// "GroundPunch", "Crouch", "Sprint", "Fire", "Up", "Down") while a finger is on it, so the game
// reads GetButtonDown in the frame after the finger lands, GetButton while it stays and
// GetButtonUp after it lifts. A button hidden or disabled while held lets go of its input. A
// ClickMask beside it narrows where a finger takes it.
#pragma once

#include <string>

#include "engine/core/behaviour.hpp"

namespace kits {

class TouchButton : public engine::Behaviour {
 public:
  std::string buttonName = "Jump";

  void Update() override;
  void OnDisable() override;

  [[nodiscard]] bool held() const { return held_; }

 private:
  void Set(bool down);
  bool held_ = false;
};

}  // namespace kits
