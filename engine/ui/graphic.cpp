/*
 * Registers the tint and the hit flag by name, for derived widgets too.
 */
#include "engine/ui/graphic.hpp"

#include "engine/core/registry.hpp"

namespace engine {

ROBOCITY_REGISTER(Graphic, t) {
  t.Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
}

}  // namespace engine
