// ClickMask: makes a UI button take the pointer (and an on-screen button the finger) only on its
// visible shape instead of its whole rectangle. `Alpha`: where the Image's sprite is at least
// `alphaThreshold` opaque (an image with no sprite counts whole); `Ellipse`: inside the ellipse
// that fills the rectangle (round buttons). A press outside the shape goes to what lies beneath.
#pragma once

#include "engine/core/behaviour.hpp"
#include "engine/core/field_codec.hpp"
#include "engine/ui/ui_hit_filter.hpp"

namespace kits {

enum class ClickShape { Alpha, Ellipse };

class ClickMask : public engine::Behaviour, public engine::UiHitFilter {
 public:
  ClickShape shape = ClickShape::Alpha;
  float alphaThreshold = 0.5f;

  [[nodiscard]] bool AcceptsPoint(engine::Vector2 point, const engine::Rect& rect) const override;
};

}  // namespace kits

ROBOCITY_ENUM_NAMES(kits::ClickShape, {"Alpha", kits::ClickShape::Alpha},
                    {"Ellipse", kits::ClickShape::Ellipse});
