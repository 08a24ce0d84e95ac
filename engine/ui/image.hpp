// Image: a sprite drawn in a UI rectangle, tinted, optionally filled only in part (loading bars).
#pragma once

#include <memory>

#include "engine/images/texture.hpp"
#include "engine/ui/graphic.hpp"

namespace engine {

class Image : public Graphic {
 public:
  std::shared_ptr<Sprite> sprite;
  // How much of the sprite shows, 0..1; drawing clamps it, SetFillAmount stores it clamped.
  float fillAmount = 1.0f;
  bool preserveAspect = false;

  void SetFillAmount(float amount) { fillAmount = Mathf::Clamp01(amount); }
};

}  // namespace engine
