// RectTransform: a UI element's rectangle relative to its parent's: anchors (fractions of the
// parent), pivot (fraction of itself), size beyond the anchors, and position of the pivot from
// the anchors, in canvas units.
#pragma once

#include "engine/core/component.hpp"
#include "engine/images/texture.hpp"
#include "engine/math/math.hpp"

namespace engine {

class RectTransform : public Component {
 public:
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 sizeDelta{100.0f, 100.0f};
  Vector2 anchoredPosition;

  // The rectangle within a parent rectangle of the given size, relative to the parent's pivot
  // point at `parentPivot`.
  [[nodiscard]] Rect RectIn(Vector2 parentSize, Vector2 parentPivot = {0.5f, 0.5f}) const;
};

}  // namespace engine
