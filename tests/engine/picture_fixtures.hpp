// Pictures the tests build themselves: JPEGs from libjpeg's encoder and GIFs from giflib's.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

// Encodes RGB pixels (width * height * 3 bytes) at the given quality.
std::vector<std::uint8_t> EncodeJpeg(int width, int height, const std::vector<std::uint8_t>& rgb,
                                     int quality = 95);

struct GifFrameRecipe {
  int left = 0, top = 0, width = 0, height = 0;
  std::vector<std::uint8_t> indexes = {};  // width * height, row by row from the top
  int delayCentiseconds = 0;
  int disposal = 0;           // giflib's DISPOSAL_UNSPECIFIED .. DISPOSE_PREVIOUS
  int transparentIndex = -1;  // -1: none
  bool interlace = false;
};

struct GifRecipe {
  int width = 0, height = 0;
  // RGB triples; padded to a power of two.
  std::vector<std::uint8_t> palette = {};
  std::optional<int> loopCount = {};  // writes the looping extension when set
  std::vector<GifFrameRecipe> frames = {};
};

std::vector<std::uint8_t> EncodeGif(const GifRecipe& recipe);

}  // namespace testing_support
