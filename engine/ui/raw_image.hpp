// RawImage: a whole texture drawn in a UI rectangle (downloaded pictures, GIF frames).
#pragma once

#include <memory>

#include "engine/images/texture.hpp"
#include "engine/ui/graphic.hpp"

namespace engine {

class RawImage : public Graphic {
 public:
  std::shared_ptr<Texture2D> texture;
};

}  // namespace engine
