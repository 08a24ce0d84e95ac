// Canvas: the root of a UI tree; its children with RectTransforms are laid out on it. In a
// window the canvas is scaled from its reference resolution (the landscape phone layout the
// scenes are drawn for). By default the scale follows the width or the height, whichever the
// window's aspect calls for (the smaller ratio), so the reference layout always fits whole and
// elements anchored to the edges and corners move apart on wider or taller windows, never
// together; a matchWidthOrHeight of 0..1 blends the width and height ratios logarithmically
// instead (0 = follow the width, 1 = the height). Canvases draw in sortingOrder, higher on top.
//
// A canvas with safeArea (the default) is laid out on the screen's safe area: what is left once
// the reserved strips (ad banners) are taken off (see SafeArea); the canvases of those strips
// themselves, and full-screen ads, span the whole screen.
#pragma once

#include "engine/core/behaviour.hpp"
#include "engine/math/math.hpp"

namespace engine {

class Canvas : public Behaviour {
 public:
  // The layout the scenes are drawn on unless a canvas says otherwise.
  static constexpr float kReferenceWidth = 1280.0f;
  static constexpr float kReferenceHeight = 720.0f;
  // Below 0: follow the width or the height by aspect.
  static constexpr float kMatchByAspect = -1.0f;
  static constexpr float kMatchWidthOrHeight = kMatchByAspect;

  int sortingOrder = 0;
  Vector2 referenceResolution{kReferenceWidth, kReferenceHeight};
  float matchWidthOrHeight = kMatchWidthOrHeight;
  bool safeArea = true;

  // Canvas units per screen pixel's inverse: screen pixels = canvas units * ScaleFor(screen).
  [[nodiscard]] float ScaleFor(Vector2 screenPixels) const;
  // The same for any reference resolution and match.
  [[nodiscard]] static float ScaleFor(Vector2 reference, float match, Vector2 screenPixels);
  // The scale of a canvas with the default reference resolution and match.
  [[nodiscard]] static float DefaultScaleFor(Vector2 screenPixels);
};

}  // namespace engine
