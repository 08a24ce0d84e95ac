/*
 * Keeps an RGB canvas in one byte buffer, draws simple shapes on it and encodes it through libpng
 * or libjpeg. Shapes build on each other: text, frames and gradients become filled rectangles,
 * lines become rows of discs, and the pixels end up in Plot, which drops those outside the canvas.
 * The writers hand the encoders pointers straight into the buffer, so its layout of 3 bytes a
 * pixel without row padding has to match what they are told.
 */
#include "tools/asset-pictures/picture.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

#include "tools/asset-pictures/pixel_font.hpp"

// jpeglib needs size_t and FILE declared before it.
#include <jpeglib.h>
#include <png.h>

namespace tools {
namespace {

// Caps the buffer at 4096 x 4096 x 3 bytes, about 50 million.
constexpr int kMaxSide = 4096;

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

FileHandle OpenForWriting(const std::filesystem::path& file) {
  FileHandle handle(std::fopen(file.c_str(), "wb"));
  if (!handle) throw std::runtime_error("cannot write '" + file.string() + "'");
  return handle;
}

// Blends linearly from a (t = 0) to b (t = 1). The subtraction is done in int, so it may go down
// as well as up: 200 to 100 at 0.25 gives 175.
std::uint8_t Mix(std::uint8_t a, std::uint8_t b, double t) {
  return static_cast<std::uint8_t>(std::lround(a + (b - a) * t));
}

// Kept free of C++ objects: libpng reports errors by longjmp back into this frame.
bool EncodePng(std::FILE* out, int width, int height, png_bytep* rows) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  // setjmp returns 0 at first; a later libpng error jumps back here with another value, and the
  // branch then frees both structs.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, out);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

// The size is checked before anything is allocated, and the buffer must have its full size before
// FillRect, since Plot indexes into it.
Picture::Picture(int width, int height, Rgb background) : width_(width), height_(height) {
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
    throw std::invalid_argument("picture size " + std::to_string(width) + " x " +
                                std::to_string(height) + " is out of range");
  }
  pixels_.resize(static_cast<std::size_t>(width) * height * 3);
  FillRect(0, 0, width, height, background);
}

// Outside the canvas this gives black, the default Rgb, instead of failing.
Rgb Picture::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
  const std::size_t at = (static_cast<std::size_t>(y) * width_ + x) * 3;
  return {pixels_[at], pixels_[at + 1], pixels_[at + 2]};
}

void Picture::Plot(int x, int y, Rgb colour) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  const std::size_t at = (static_cast<std::size_t>(y) * width_ + x) * 3;
  pixels_[at] = colour.r;
  pixels_[at + 1] = colour.g;
  pixels_[at + 2] = colour.b;
}

// The rectangle is cut to the canvas before the loops, so a zero or negative size, or one wholly
// outside, draws nothing.
void Picture::FillRect(int x, int y, int w, int h, Rgb colour) {
  const int x0 = std::max(x, 0), y0 = std::max(y, 0);
  const int x1 = std::min(x + w, width_), y1 = std::min(y + h, height_);
  for (int py = y0; py < y1; ++py) {
    for (int px = x0; px < x1; ++px) Plot(px, py, colour);
  }
}

// The border grows inwards from the given rectangle, so the outer size stays w x h whatever the
// thickness.
void Picture::FrameRect(int x, int y, int w, int h, int thickness, Rgb colour) {
  FillRect(x, y, w, thickness, colour);
  FillRect(x, y + h - thickness, w, thickness, colour);
  FillRect(x, y, thickness, h, colour);
  FillRect(x + w - thickness, y, thickness, h, colour);
}

// A radius of 0 still plots the centre pixel.
void Picture::FillDisc(int cx, int cy, int radius, Rgb colour) {
  for (int dy = -radius; dy <= radius; ++dy) {
    for (int dx = -radius; dx <= radius; ++dx) {
      if (dx * dx + dy * dy <= radius * radius) Plot(cx + dx, cy + dy, colour);
    }
  }
}

// Stamps discs along the line, one step for each pixel of the longer axis, so no gaps appear. At
// least one step is taken, which avoids dividing by zero when both ends are the same. The disc
// radius is half the thickness rounded down: 6 gives radius 3, a stroke 7 pixels across.
void Picture::DrawLine(int x0, int y0, int x1, int y1, int thickness, Rgb colour) {
  const int steps = std::max({std::abs(x1 - x0), std::abs(y1 - y0), 1});
  for (int i = 0; i <= steps; ++i) {
    const double t = static_cast<double>(i) / steps;
    FillDisc(static_cast<int>(std::lround(x0 + (x1 - x0) * t)),
             static_cast<int>(std::lround(y0 + (y1 - y0) * t)), thickness / 2, colour);
  }
}

void Picture::VerticalGradient(Rgb top, Rgb bottom) {
  for (int y = 0; y < height_; ++y) {
    // Dividing by height - 1 gives the last row exactly the bottom colour; a canvas one row high
    // uses the top colour.
    const double t = height_ > 1 ? static_cast<double>(y) / (height_ - 1) : 0.0;
    FillRect(0, y, width_, 1,
             {Mix(top.r, bottom.r, t), Mix(top.g, bottom.g, t), Mix(top.b, bottom.b, t)});
  }
}

void Picture::DrawText(int x, int y, std::string_view text, int scale, Rgb colour) {
  int penX = x;
  for (char c : text) {
    if (auto glyph = PixelFont::Find(c)) {
      for (int row = 0; row < PixelFont::kHeight; ++row) {
        for (int col = 0; col < PixelFont::kWidth; ++col) {
          if ((*glyph)[row][col] == '#') {
            FillRect(penX + col * scale, y + row * scale, scale, scale, colour);
          }
        }
      }
    }
    // The pen moves on even when a character has no glyph, leaving a blank cell; at scale 2 a cell
    // is 12 pixels.
    penX += (PixelFont::kWidth + 1) * scale;
  }
}

// Leaves out the gap after the last character, so centring is exact: "OK" at scale 3 is 2 * 6 * 3
// - 3 = 33 pixels.
int Picture::TextWidth(std::string_view text, int scale) {
  if (text.empty()) return 0;
  return static_cast<int>(text.size()) * (PixelFont::kWidth + 1) * scale - scale;
}

void Picture::DrawTextCentred(int y, std::string_view text, int scale, Rgb colour) {
  DrawText((width_ - TextWidth(text, scale)) / 2, y, text, scale, colour);
}

void Picture::WritePng(const std::filesystem::path& file) const {
  FileHandle out = OpenForWriting(file);
  std::vector<png_bytep> rows(height_);
  for (int y = 0; y < height_; ++y) {
    rows[y] = const_cast<png_bytep>(pixels_.data() + static_cast<std::size_t>(y) * width_ * 3);
  }
  // The flush brings out buffered write errors here, since the result of the later fclose is not
  // looked at.
  if (!EncodePng(out.get(), width_, height_, rows.data()) || std::fflush(out.get()) != 0) {
    throw std::runtime_error("PNG encoding failed for '" + file.string() + "'");
  }
}

void Picture::WriteJpeg(const std::filesystem::path& file, int quality) const {
  FileHandle out = OpenForWriting(file);
  jpeg_compress_struct jpeg{};
  jpeg_error_mgr errors{};
  jpeg.err = jpeg_std_error(&errors);
  // The default error handler exits the process, which is acceptable for a build-time tool.
  jpeg_create_compress(&jpeg);
  jpeg_stdio_dest(&jpeg, out.get());
  jpeg.image_width = static_cast<JDIMENSION>(width_);
  jpeg.image_height = static_cast<JDIMENSION>(height_);
  jpeg.input_components = 3;
  jpeg.in_color_space = JCS_RGB;
  // The defaults depend on the input colour space, so that has to be set first, and the quality
  // after them.
  jpeg_set_defaults(&jpeg);
  jpeg_set_quality(&jpeg, quality, TRUE);
  jpeg_start_compress(&jpeg, TRUE);
  // jpeg_write_scanlines advances next_scanline, which is what ends this loop.
  while (jpeg.next_scanline < jpeg.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(pixels_.data() +
                                        static_cast<std::size_t>(jpeg.next_scanline) * width_ * 3);
    jpeg_write_scanlines(&jpeg, &row, 1);
  }
  jpeg_finish_compress(&jpeg);
  jpeg_destroy_compress(&jpeg);
  if (std::fflush(out.get()) != 0) throw std::runtime_error("cannot write '" + file.string() + "'");
}

}  // namespace tools
