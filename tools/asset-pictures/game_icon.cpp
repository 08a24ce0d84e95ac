/*
 * Paints a robot's head over a skyline from back to front, so later shapes cover earlier ones, and
 * saves one PNG for each listed size. Every size is drawn anew from the same 256-unit coordinates
 * instead of being shrunk from a large picture.
 */
#include "tools/asset-pictures/game_icon.hpp"

#include <algorithm>
#include <string>

namespace tools {

namespace {

constexpr Rgb kSteel{200, 208, 220};
constexpr Rgb kShade{90, 100, 120};
constexpr Rgb kEye{255, 210, 60};
constexpr Rgb kNight{25, 30, 60};

// Coordinates are drawn on a 256-unit grid and scaled to the icon's side.
struct Grid {
  int side;
  // Rounds down, so small lengths can vanish: 8 units at side 16 give 0. Length raises that to 1
  // to keep thin parts visible.
  [[nodiscard]] int operator()(int units) const { return units * side / 256; }
  [[nodiscard]] int Length(int units) const { return std::max(1, units * side / 256); }
};

}  // namespace

Picture GameIcon::Draw(int side) {
  const Grid g{side};
  Picture icon(side, side, kNight);
  icon.VerticalGradient({30, 40, 90}, {230, 110, 60});
  // The skyline behind the head.
  constexpr std::array<int, 6> heights{70, 110, 90, 130, 80, 100};
  // Towers are 40 units wide and 44 apart; the last spans 220 to 260 and is clipped at the edge.
  for (std::size_t i = 0; i < heights.size(); ++i) {
    const int x = static_cast<int>(i) * 44;
    icon.FillRect(g(x), g(256 - heights[i]), g.Length(40), g.Length(heights[i]), {30, 30, 45});
  }
  // Antenna, head, visor and eyes, then the jaw's grille.
  icon.DrawLine(g(128), g(22), g(128), g(64), g.Length(8), kShade);
  icon.FillDisc(g(128), g(22), g.Length(12), kEye);
  icon.FillRect(g(56), g(64), g.Length(144), g.Length(136), kSteel);
  icon.FrameRect(g(56), g(64), g.Length(144), g.Length(136), g.Length(6), kShade);
  icon.FillRect(g(72), g(96), g.Length(112), g.Length(40), kNight);
  icon.FillDisc(g(100), g(116), g.Length(12), kEye);
  icon.FillDisc(g(156), g(116), g.Length(12), kEye);
  // At side 16 the bars would be one pixel wide and barely one apart, merging into a block.
  if (side >= 32) {
    for (int x = 84; x <= 164; x += 20) {
      icon.FillRect(g(x), g(156), g.Length(10), g.Length(28), kShade);
    }
  }
  return icon;
}

void GameIcon::WriteAll(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  for (int side : kSizes) {
    Draw(side).WritePng(folder / ("robocity-" + std::to_string(side) + ".png"));
  }
}

}  // namespace tools
