// ImageConversion: PNG and JPEG pictures into textures (libpng, libjpeg) and textures to PNG.
// Decoding is safe against hostile input: every library error becomes an error text, warnings
// about damaged data count as errors, and pictures above the size limits below are refused
// before any pixel memory is taken.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/images/texture.hpp"

namespace engine {

struct ImageLoadResult {
  std::string error;  // empty when the picture was loaded
  [[nodiscard]] bool ok() const { return error.empty(); }
  explicit operator bool() const { return ok(); }
};

class ImageConversion {
 public:
  static constexpr int kMaxSide = 8192;
  static constexpr std::int64_t kMaxPixels = 16 * 1024 * 1024;  // 64 MiB of RGBA

  // Decodes a PNG or JPEG (told apart by their signatures) into the texture, which takes the
  // picture's size and format (RGBA32 for PNG, RGB24 for JPEG). On failure the texture keeps
  // its previous size and pixels and the result carries the reason.
  static ImageLoadResult LoadImage(Texture2D& texture, std::span<const std::uint8_t> bytes);

  // The texture's pixels as an RGBA PNG.
  static std::vector<std::uint8_t> EncodeToPNG(const Texture2D& texture);
};

}  // namespace engine
