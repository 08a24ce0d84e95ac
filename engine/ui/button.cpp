/*
 * Registers the button's fields and Press by name, picks the tint for its state, and checks a
 * press before onClick runs.
 */
#include "engine/ui/button.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/input/modal.hpp"

namespace engine {

ROBOCITY_REGISTER(Button, t) {
  t.Field("interactable", &Button::interactable)
      .Field("onClick", &Button::onClick)
      .Field("normalColor", &Button::normalColor)
      .Field("pressedColor", &Button::pressedColor)
      .Field("disabledColor", &Button::disabledColor)
      .Method("Press", &Button::Press);
}

Color Button::stateColor() const {
  // Tested first, so a button made non-interactable while held shows the disabled colour, not the
  // pressed one.
  if (!interactable) return disabledColor;
  return pointerDown ? pressedColor : normalColor;
}

bool Button::Click() {
  if (!IsInteractable() || Modal::Blocks(gameObject())) return false;
  onClick.Invoke("Button \"" + gameObject()->path() + "\"");
  return true;
}

}  // namespace engine
