// Where an on-screen control lies on the screen: its RectTransform placed on its canvas for the
// UI's screen size; nothing when there is no screen or the control is not on an active canvas.
#pragma once

#include <optional>

#include "engine/core/game_object.hpp"
#include "engine/ui/canvas_renderer.hpp"
#include "engine/ui/event_system.hpp"

namespace kits {

inline std::optional<engine::UiPlacement> ScreenArea(const engine::GameObject& control) {
  auto screen = engine::EventSystem::screen();
  if (!screen) return std::nullopt;
  return engine::CanvasRenderer::Locate(control, *screen);
}

}  // namespace kits
