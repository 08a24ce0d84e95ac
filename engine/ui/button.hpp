// Button: a pressable UI element. A press reaches onClick only while the button is interactable,
// enabled and on an object active in the hierarchy, and no modal object above it takes the touch.
// The window build tints the Graphic on the button's own object with the colour of its state
// (normal, pressed, disabled).
#pragma once

#include "engine/core/behaviour.hpp"
#include "engine/ui/ui_event.hpp"

namespace engine {

class Button : public Behaviour {
 public:
  bool interactable = true;
  UiEvent<> onClick;
  Color normalColor = Color::white();
  Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  // Held down by the pointer right now (set by the event system, not saved).
  bool pointerDown = false;

  // True when the button took the press and ran onClick.
  bool Click();
  // The same, for bindings and delayed calls.
  void Press() { (void)Click(); }
  [[nodiscard]] bool IsInteractable() const { return interactable && isActiveAndEnabled(); }
  // The tint for the button's current state.
  [[nodiscard]] Color stateColor() const;
};

}  // namespace engine
