// PNG and JPEG decoding into a texture: any input loads or gives an error text and leaves the
// texture as it was.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "engine/images/image_conversion.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::Texture2D texture(2, 3);
  const engine::ImageLoadResult result =
      engine::ImageConversion::LoadImage(texture, std::span(data, size));
  if (!result.ok() && (texture.width() != 2 || texture.height() != 3)) std::abort();
  if (result.ok() && static_cast<std::int64_t>(texture.width()) * texture.height() >
                         engine::ImageConversion::kMaxPixels) {
    std::abort();
  }
  return 0;
}
