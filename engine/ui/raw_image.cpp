/*
 * Registers RawImage on top of Graphic, adding no fields of its own.
 */
#include "engine/ui/raw_image.hpp"

#include "engine/core/registry.hpp"

namespace engine {

ROBOCITY_REGISTER(RawImage, t) {
  t.Base<Graphic>();
}

}  // namespace engine
