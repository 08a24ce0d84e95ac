// Animated GIF decoding: any input gives frames or an error text, never a crash.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "engine/images/gif_decoder.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const engine::GifDecodeResult result = engine::GifDecoder::Decode(std::span(data, size));
  // A success holds at least one frame of the logical screen's size.
  if (result.ok()) {
    if (result.image.frames.empty()) std::abort();
    for (const engine::GifFrame& frame : result.image.frames) {
      if (frame.texture->width() != result.image.width ||
          frame.texture->height() != result.image.height) {
        std::abort();
      }
    }
  }
  return 0;
}
