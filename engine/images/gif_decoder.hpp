// GifDecoder: animated GIF bytes (giflib) into full-size RGBA frames, each composed over the
// previous ones as the file's disposal modes and transparent colours say, with its delay, the
// file's loop count and its logical screen size. Errors come back in the result, never thrown.
//
// Limits (a GIF beyond them is refused before its pixels are allocated):
//   logical screen and every frame at most kMaxSide x kMaxSide (4096 x 4096),
//   at most kMaxFrames (1,000) frames,
//   at most kMaxTotalPixels (64 Mi pixels, 256 MiB of RGBA) over all frames together.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/images/texture.hpp"

namespace engine {

struct GifFrame {
  std::shared_ptr<Texture2D> texture;  // logical screen size, RGBA32, no mipmaps
  float delaySeconds = 0.f;            // as stored in the file (0 when it gives none)
};

struct GifImage {
  std::vector<GifFrame> frames;
  int loopCount = -1;  // 0 = loop forever, n = repeat n times, -1 = the file sets no looping
  int width = 0;       // logical screen size
  int height = 0;
};

struct GifDecodeResult {
  GifImage image;
  std::string error;  // empty on success; then image holds at least one frame
  [[nodiscard]] bool ok() const { return error.empty(); }
  explicit operator bool() const { return ok(); }
};

struct GifDecodeOptions {
  FilterMode filterMode = FilterMode::Bilinear;
  TextureWrapMode wrapMode = TextureWrapMode::Repeat;
};

class GifDecoder {
 public:
  static constexpr int kMaxSide = 4096;
  static constexpr int kMaxFrames = 1000;
  static constexpr std::int64_t kMaxTotalPixels = std::int64_t{64} * 1024 * 1024;

  static GifDecodeResult Decode(std::span<const std::uint8_t> bytes,
                                const GifDecodeOptions& options = {});
};

}  // namespace engine
