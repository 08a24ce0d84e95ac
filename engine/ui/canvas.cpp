#include "engine/ui/canvas.hpp"

#include <cmath>

#include "engine/core/registry.hpp"

namespace engine {

ROBOCITY_REGISTER(Canvas, t) {
  t.Field("sortingOrder", &Canvas::sortingOrder)
      .Field("referenceResolution", &Canvas::referenceResolution)
      .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
}

float Canvas::ScaleFor(Vector2 screen) const {
  if (!(referenceResolution.x > 0.0f) || !(referenceResolution.y > 0.0f) || !(screen.x > 0.0f) ||
      !(screen.y > 0.0f)) {
    return 1.0f;
  }
  float match = Mathf::Clamp01(matchWidthOrHeight);
  float logWidth = std::log2(screen.x / referenceResolution.x);
  float logHeight = std::log2(screen.y / referenceResolution.y);
  return std::exp2(logWidth + (logHeight - logWidth) * match);
}

}  // namespace engine
