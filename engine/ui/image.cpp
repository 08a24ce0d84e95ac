/*
 * Registers Image on top of Graphic with its fill and aspect settings; sprite is not among the
 * fields.
 */
#include "engine/ui/image.hpp"

#include "engine/core/registry.hpp"

namespace engine {

ROBOCITY_REGISTER(Image, t) {
  t.Base<Graphic>()
      .Field("fillAmount", &Image::fillAmount)
      .Field("preserveAspect", &Image::preserveAspect)
      .Method("SetFillAmount", &Image::SetFillAmount);
}

}  // namespace engine
