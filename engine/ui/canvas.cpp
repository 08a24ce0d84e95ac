#include "engine/ui/canvas.hpp"

#include "engine/core/registry.hpp"

namespace engine {

ROBOCITY_REGISTER(Canvas, t) {
  t.Field("sortingOrder", &Canvas::sortingOrder);
}

}  // namespace engine
