#include "kits/controls/gamepad_hide.hpp"

#include <algorithm>

#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/graphic.hpp"

namespace kits {

ROBOCITY_REGISTER(GamepadHide, t) {}

void GamepadHide::Update() {
  // The inactive ones too: a button that shows up later (Throw) comes up hidden.
  const std::vector<engine::Graphic*> graphics =
      gameObject()->GetComponentsInChildren<engine::Graphic>(true);
  if (engine::Input::gamepadInUse()) {
    for (engine::Graphic* graphic : graphics) {
      if (!graphic->enabled()) continue;
      graphic->SetEnabled(false);
      hidden_.push_back(graphic);
    }
    return;
  }
  if (hidden_.empty()) return;
  // Only those still under it: anything gone meanwhile is not touched.
  for (engine::Graphic* graphic : graphics) {
    if (std::find(hidden_.begin(), hidden_.end(), graphic) != hidden_.end()) {
      graphic->SetEnabled(true);
    }
  }
  hidden_.clear();
}

}  // namespace kits
