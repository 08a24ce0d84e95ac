// Picture: an RGB canvas with the few drawing steps the sample pictures need (panels, frames,
// discs, thick lines, pixel text), written out as PNG or baseline JPEG.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

namespace tools {

struct Rgb {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
};

class Picture {
 public:
  // Throws std::invalid_argument for an empty or oversized canvas.
  Picture(int width, int height, Rgb background);

  [[nodiscard]] int Width() const { return width_; }
  [[nodiscard]] int Height() const { return height_; }
  [[nodiscard]] Rgb At(int x, int y) const;

  // Shapes are clipped to the canvas.
  void FillRect(int x, int y, int w, int h, Rgb colour);
  void FrameRect(int x, int y, int w, int h, int thickness, Rgb colour);
  void FillDisc(int cx, int cy, int radius, Rgb colour);
  void DrawLine(int x0, int y0, int x1, int y1, int thickness, Rgb colour);
  void VerticalGradient(Rgb top, Rgb bottom);
  // Capital pixel text; scale is the size of one font pixel.
  void DrawText(int x, int y, std::string_view text, int scale, Rgb colour);
  [[nodiscard]] static int TextWidth(std::string_view text, int scale);
  void DrawTextCentred(int y, std::string_view text, int scale, Rgb colour);

  // Throw std::runtime_error naming the file when it cannot be written.
  void WritePng(const std::filesystem::path& file) const;
  void WriteJpeg(const std::filesystem::path& file, int quality = 90) const;

 private:
  void Plot(int x, int y, Rgb colour);

  int width_;
  int height_;
  std::vector<std::uint8_t> pixels_;  // rows top to bottom, 3 bytes a pixel
};

}  // namespace tools
