/*
 * Turns the offset of one finger into two input axes. Update finds or claims the finger in
 * TouchScreen under this component's instance id, and Write sets the value, the axes and the knob
 * together. `held_` remembers that the axes are in use, so they are zeroed once on release.
 */
#include "kits/controls/joystick.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/input/input.hpp"
#include "engine/input/modal.hpp"
#include "engine/ui/rect_transform.hpp"
#include "kits/controls/screen_area.hpp"
#include "kits/controls/touch_screen.hpp"

namespace kits {

ROBOCITY_REGISTER(Joystick, t) {
  t.Field("horizontalAxis", &Joystick::horizontalAxis)
      .Field("verticalAxis", &Joystick::verticalAxis)
      .Field("movementRange", &Joystick::movementRange)
      .Field("handle", &Joystick::handle);
}

void Joystick::Update() {
  auto area = ScreenArea(*gameObject());
  const int id = GetInstanceID();
  if (!area || engine::Modal::Blocks(gameObject())) {
    // Losing the area or being blocked counts as letting go; an idle stick skips this and leaves
    // the axes alone.
    if (held_) OnDisable();
    return;
  }
  const engine::Rect& r = area->rect;
  TouchPoint* finger = TouchScreen::HeldBy(id);
  if (finger == nullptr) {
    finger = TouchScreen::Claim(id, r, gameObject()->GetComponent<engine::UiHitFilter>());
  }
  if (finger == nullptr) {
    if (held_) {
      held_ = false;
      Write({});
    }
    return;
  }
  held_ = true;
  // Canvas units to screen pixels: a range of 100 at scale 2 is 200 pixels, so a finger 100 pixels
  // right of centre gives x = 0.5.
  const float range = movementRange * area->scale;
  engine::Vector2 centre{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
  engine::Vector2 v = range > 0.f ? (finger->position - centre) / range : engine::Vector2{};
  if (float m = v.magnitude(); m > 1.f) v = v / m;
  Write(v);
}

void Joystick::OnDisable() {
  TouchScreen::Release(GetInstanceID());
  if (held_) {
    held_ = false;
    Write({});
  }
}

void Joystick::Write(engine::Vector2 v) {
  value_ = v;
  engine::Input::SetAxis(horizontalAxis, v.x);
  engine::Input::SetAxis(verticalAxis, v.y);
  if (engine::GameObject* knob = handle.Get()) {
    if (auto* rt = knob->GetComponent<engine::RectTransform>()) {
      // The knob lives in canvas units, so the range is used unscaled here.
      rt->anchoredPosition = v * movementRange;
    }
  }
}

}  // namespace kits
