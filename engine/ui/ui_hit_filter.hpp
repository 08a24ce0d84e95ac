// UiHitFilter: what a component on a UI element implements to narrow where the element takes
// the pointer (round or irregular buttons). The pointer's hit test asks it about every point
// inside the element's rectangle; a point it refuses falls through to what lies beneath.
#pragma once

#include "engine/images/texture.hpp"
#include "engine/math/math.hpp"

namespace engine {

class UiHitFilter {
 public:
  virtual ~UiHitFilter() = default;
  // `point` and `rect` (where the element lies) in screen pixels from the bottom-left corner.
  [[nodiscard]] virtual bool AcceptsPoint(Vector2 point, const Rect& rect) const = 0;
};

}  // namespace engine
