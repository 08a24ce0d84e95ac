// LayoutAudit: the screen as a person meets it at one size: where each active interactive
// element lies, and what keeps one from being used or read: an element not wholly on the screen,
// one covered by a reserved area (an ad) or by something drawn over it that takes the pointer,
// and a text that does not fit its box. Elements a modal panel keeps from the pointer are left
// out: they are not there to be used while it is up.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/images/texture.hpp"
#include "engine/platform/window.hpp"

namespace engine {

struct LayoutElement {
  std::string path;
  Rect rect;  // screen pixels from the top-left corner
};

struct LayoutProblem {
  std::string element;
  std::string problem;  // "off-screen", "covered", "text overflow"
  std::string by;       // what covers it; empty otherwise
};

struct LayoutReport {
  std::vector<LayoutElement> elements;
  std::vector<LayoutProblem> problems;
};

// `interactive` says which objects a person presses or drags (buttons, sliders, on-screen
// sticks and buttons).
[[nodiscard]] LayoutReport AuditLayout(PixelSize screen,
                                       const std::function<bool(const GameObject&)>& interactive);

}  // namespace engine
