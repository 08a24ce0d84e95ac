// GameIcon: the game's own icon (a robot's head over the city at dusk), drawn at any of the
// sizes a desktop asks for; the build writes it as robocity-SIZE.png for the window, the desktop
// entry and the package.
#pragma once

#include <array>
#include <filesystem>

#include "tools/asset-pictures/picture.hpp"

namespace tools {

class GameIcon {
 public:
  // The sizes a desktop's icon theme holds (hicolor's usual application sizes).
  static constexpr std::array<int, 6> kSizes{16, 32, 48, 64, 128, 256};

  [[nodiscard]] static Picture Draw(int side);
  // Writes folder/robocity-SIZE.png for every size; throws std::runtime_error naming the file.
  static void WriteAll(const std::filesystem::path& folder);
};

}  // namespace tools
