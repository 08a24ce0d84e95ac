// Graphic: the part every drawn UI element shares, its tint colour. Headless runs keep the
// values; the window build draws from them.
#pragma once

#include "engine/core/behaviour.hpp"
#include "engine/math/math.hpp"

namespace engine {

class Graphic : public Behaviour {
 public:
  Color color = Color::white();
  // Whether the pointer can hit it (and so be kept from what lies below).
  bool raycastTarget = true;
};

}  // namespace engine
