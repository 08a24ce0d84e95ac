/*
 * Registers a canvas's fields by name and works out its scale factor, the member and default forms
 * both passing their values to the static ScaleFor.
 */
#include "engine/ui/canvas.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/registry.hpp"

namespace engine {

ROBOCITY_REGISTER(Canvas, t) {
  t.Field("sortingOrder", &Canvas::sortingOrder)
      .Field("referenceResolution", &Canvas::referenceResolution)
      .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
      .Field("safeArea", &Canvas::safeArea);
}

float Canvas::ScaleFor(Vector2 screen) const {
  return ScaleFor(referenceResolution, matchWidthOrHeight, screen);
}

float Canvas::ScaleFor(Vector2 reference, float match, Vector2 screen) {
  // Negated comparisons also catch NaN, so no bad size reaches the divisions and logarithms below.
  if (!(reference.x > 0.0f) || !(reference.y > 0.0f) || !(screen.x > 0.0f) || !(screen.y > 0.0f)) {
    return 1.0f;
  }
  if (match < 0.0f) return std::min(screen.x / reference.x, screen.y / reference.y);
  match = Mathf::Clamp01(match);
  float logWidth = std::log2(screen.x / reference.x);
  float logHeight = std::log2(screen.y / reference.y);
  // Width ratio 2 and height ratio 0.5 at match 0.5 have logs 1 and -1, which meet at 0: scale 1.
  return std::exp2(logWidth + (logHeight - logWidth) * match);
}

float Canvas::DefaultScaleFor(Vector2 screen) {
  return ScaleFor({kReferenceWidth, kReferenceHeight}, kMatchWidthOrHeight, screen);
}

}  // namespace engine
