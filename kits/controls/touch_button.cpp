/*
 * Holds a named input button down while a finger in TouchScreen belongs to this control. Both
 * Update and OnDisable report through Set.
 */
#include "kits/controls/touch_button.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/input/input.hpp"
#include "engine/input/modal.hpp"
#include "kits/controls/screen_area.hpp"
#include "kits/controls/touch_screen.hpp"

namespace kits {

ROBOCITY_REGISTER(TouchButton, t) {
  t.Field("buttonName", &TouchButton::buttonName);
}

void TouchButton::Update() {
  auto area = ScreenArea(*gameObject());
  if (!area || engine::Modal::Blocks(gameObject())) {
    if (held_) OnDisable();
    return;
  }
  const int id = GetInstanceID();
  const engine::Rect& r = area->rect;
  TouchPoint* finger = TouchScreen::HeldBy(id);
  // The area is tested only when claiming, so a held finger may slide off without letting go.
  if (finger == nullptr) {
    finger = TouchScreen::Claim(id, r, gameObject()->GetComponent<engine::UiHitFilter>());
  }
  Set(finger != nullptr);
}

void TouchButton::OnDisable() {
  TouchScreen::Release(GetInstanceID());
  Set(false);
}

void TouchButton::Set(bool down) {
  // Passes on changes only: a long hold gives one press and one release, and disabling an idle
  // button sends nothing.
  if (down == held_) return;
  held_ = down;
  if (down) {
    engine::Input::PressButton(buttonName);
  } else {
    engine::Input::ReleaseButton(buttonName);
  }
}

}  // namespace kits
