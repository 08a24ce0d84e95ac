// MyButton: an on-screen button that reports held, pressed this frame and released this frame,
// like a key, from its pointer down and up.
#pragma once

#include <cstdint>

#include "engine/core/behaviour.hpp"

class MyButton : public engine::Behaviour {
 public:
  bool state = false;
  std::int64_t lastPressed = -1;
  std::int64_t LastReleased = -1;

  void OnPointerDown();
  void OnPointerUp();

  [[nodiscard]] bool GetButton() const { return state; }
  // True in the frame after the press (the press arrives before the frame's updates run).
  [[nodiscard]] bool GetButtonDown() const;
  [[nodiscard]] bool GetButtonUp() const;

  [[nodiscard]] bool GetButton_() const { return GetButton(); }
  [[nodiscard]] bool GetButtonDown_() const { return GetButtonDown(); }
  [[nodiscard]] bool GetButtonUp_() const { return GetButtonUp(); }
};
