// RoundImage: gives its object's UI Image a round picture made in code, a disc or (with `ring`
// above 0) a ring whose width is that share of the radius, with soft edges, so on-screen sticks,
// round buttons and a crosshair look round without a picture file. The Image's colour tints it.
// Discs and rings of the same shape share one texture.
#pragma once

#include "engine/core/behaviour.hpp"

namespace kits {

class RoundImage : public engine::Behaviour {
 public:
  float ring = 0.0f;  // 0: a full disc
  void Start() override;
};

}  // namespace kits
