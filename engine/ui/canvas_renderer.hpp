// CanvasRenderer: lays out every active canvas for a screen size and turns its widgets into one
// draw list. Canvases go in sortingOrder (ties: the order they were found in); within a canvas
// the hierarchy is walked depth first, so a child draws over its parent and a later sibling over
// an earlier one. Each widget's rectangle comes from its RectTransform (an object without one
// takes its parent's rectangle) on the canvas scaled from its reference resolution.
//
// The same walk lists what the pointer can hit, in drawing order: enabled graphics that are
// raycast targets and buttons (a button without a graphic of its own is still a target).
#pragma once

#include <optional>
#include <vector>

#include "engine/core/ref.hpp"
#include "engine/platform/window.hpp"
#include "engine/ui/font.hpp"
#include "engine/ui/ui_draw_list.hpp"

namespace engine {

class GameObject;
class Canvas;

struct UiHitTarget {
  Ref<GameObject> object;
  Rect rect;  // screen pixels, bottom-left origin
};

// A widget's rectangle on the screen, by object (the scenario runner aims its clicks with it).
struct UiPlacement {
  Rect rect;          // screen pixels, bottom-left origin
  float scale = 1.f;  // screen pixels per canvas unit
};

class CanvasRenderer {
 public:
  // Appends the frame's UI to `out` (when given) and fills `hits` (when given).
  static void Build(PixelSize screen, UiDrawList* out, std::vector<UiHitTarget>* hits,
                    Font& font = Font::Default());
  // Where `object` lies on the screen, or nothing when it is not on an active canvas.
  [[nodiscard]] static std::optional<UiPlacement> Locate(const GameObject& object,
                                                         PixelSize screen);
  // A picture stretched over its whole canvas with nothing to press (a menu's background): it
  // covers the whole screen, under the banners, while the canvas's content keeps to the safe
  // area.
  [[nodiscard]] static bool IsBackdrop(const GameObject& object);
};

}  // namespace engine
