// PixelFont: a 5 x 7 capital-letter font, enough to label the sample pictures without a font file.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace tools {

class PixelFont {
 public:
  static constexpr int kWidth = 5;
  static constexpr int kHeight = 7;
  using Glyph = std::array<std::string_view, kHeight>;  // rows of '#' (ink) and '.' (paper)

  // Lower-case letters use their capitals; characters without a glyph give nothing.
  [[nodiscard]] static std::optional<Glyph> Find(char c);
};

}  // namespace tools
