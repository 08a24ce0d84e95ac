// Canvas: the root of a UI tree; its children with RectTransforms are laid out on it. In a
// window the canvas is scaled from its reference resolution (the landscape phone layout the
// scenes are drawn for): the scale blends the width and height ratios logarithmically by
// matchWidthOrHeight (0 = follow the width, 1 = the height), so a layout keeps its proportions
// in any window. Canvases draw in sortingOrder, higher on top.
#pragma once

#include "engine/core/behaviour.hpp"
#include "engine/math/math.hpp"

namespace engine {

class Canvas : public Behaviour {
 public:
  // The layout the scenes are drawn on unless a canvas says otherwise.
  static constexpr float kReferenceWidth = 1280.0f;
  static constexpr float kReferenceHeight = 720.0f;
  static constexpr float kMatchWidthOrHeight = 0.5f;

  int sortingOrder = 0;
  Vector2 referenceResolution{kReferenceWidth, kReferenceHeight};
  float matchWidthOrHeight = kMatchWidthOrHeight;

  // Canvas units per screen pixel's inverse: screen pixels = canvas units * ScaleFor(screen).
  [[nodiscard]] float ScaleFor(Vector2 screenPixels) const;
  // The same for any reference resolution and match.
  [[nodiscard]] static float ScaleFor(Vector2 reference, float match, Vector2 screenPixels);
  // The scale of a canvas with the default reference resolution and match.
  [[nodiscard]] static float DefaultScaleFor(Vector2 screenPixels);
};

}  // namespace engine
