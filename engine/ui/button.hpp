// Button: a pressable UI element. A press reaches onClick only while the button is interactable,
// enabled and on an object active in the hierarchy, and no modal object above it takes the touch.
#pragma once

#include "engine/core/behaviour.hpp"
#include "engine/ui/ui_event.hpp"

namespace engine {

class Button : public Behaviour {
 public:
  bool interactable = true;
  UiEvent<> onClick;

  // True when the button took the press and ran onClick.
  bool Click();
  // The same, for bindings and delayed calls.
  void Press() { (void)Click(); }
  [[nodiscard]] bool IsInteractable() const { return interactable && isActiveAndEnabled(); }
};

}  // namespace engine
