// SamplePictures: the catalogue of pictures the sample build ships (consent, privacy, splash and
// disclaimer panels) and serves from the configuration server (promotion icons).
#pragma once

#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tools/asset-pictures/picture.hpp"

namespace tools {

struct PromotedGame {
  std::string_view package;  // the icon is served as package + ".png"
  std::string_view title;
  Rgb colour;
};

class SamplePictures {
 public:
  enum class Format { Png, Jpeg };
  struct Entry {
    std::string_view fileName;  // shipped name without the game prefix
    Format format;
    std::function<Picture()> draw;
  };

  [[nodiscard]] static std::span<const Entry> Shipped();
  [[nodiscard]] static std::span<const PromotedGame> PromotedGames();
  [[nodiscard]] static Picture DrawIcon(const PromotedGame& game);
  // The full-screen house picture of a promoted game, and the frames of its GIF promotion.
  [[nodiscard]] static Picture DrawFullScreen(const PromotedGame& game);
  [[nodiscard]] static std::vector<Picture> DrawGifFrames(const PromotedGame& game);
  // How many promoted games have a full-screen picture and a GIF (the first ones of the list).
  static constexpr std::size_t kHouseAdGames = 3;

  // Writes every shipped picture as shippedDir/<gameId><name>, every icon as
  // iconDir/<package>.png, and for the first kHouseAdGames games the full-screen picture as
  // iconDir/../full/<package>.png and the GIF as iconDir/../gifs/<package>.gif; throws
  // std::runtime_error naming the file that failed.
  static void WriteAll(const std::filesystem::path& shippedDir, std::string_view gameId,
                       const std::filesystem::path& iconDir);
};

}  // namespace tools
