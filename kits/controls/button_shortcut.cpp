/*
 * Polls a named button and a key in Update and presses the Button beside it when either goes down.
 */
#include "kits/controls/button_shortcut.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/input/input.hpp"
#include "engine/input/modal.hpp"
#include "engine/ui/button.hpp"

namespace kits {

ROBOCITY_REGISTER(ButtonShortcut, t) {
  t.Field("buttonName", &ButtonShortcut::buttonName).Field("key", &ButtonShortcut::key);
}

void ButtonShortcut::Update() {
  // Empty names are never looked up, and both going down in one frame still make a single press.
  const bool down = (!buttonName.empty() && engine::Input::GetButtonDown(buttonName)) ||
                    (!key.empty() && engine::Input::GetKeyDown(key));
  if (!down || engine::Modal::Blocks(gameObject())) return;
  if (auto* button = GetComponent<engine::Button>();
      button != nullptr && button->IsInteractable()) {
    button->Press();
  }
}

}  // namespace kits
