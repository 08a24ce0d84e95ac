#include "engine/ui/button.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/input/modal.hpp"

namespace engine {

ROBOCITY_REGISTER(Button, t) {
  t.Field("interactable", &Button::interactable)
      .Field("onClick", &Button::onClick)
      .Method("Press", &Button::Press);
}

bool Button::Click() {
  if (!IsInteractable() || Modal::Blocks(gameObject())) return false;
  onClick.Invoke("Button \"" + gameObject()->path() + "\"");
  return true;
}

}  // namespace engine
