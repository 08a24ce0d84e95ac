// Canvas: the root of a UI tree; its children with RectTransforms are laid out on it.
#pragma once

#include "engine/core/behaviour.hpp"

namespace engine {

class Canvas : public Behaviour {
 public:
  int sortingOrder = 0;
};

}  // namespace engine
