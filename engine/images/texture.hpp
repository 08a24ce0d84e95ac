// Textures and sprites: a Texture2D holds RGBA8 pixels (row 0 is the top row) and remembers the
// format it was created or loaded with; a Sprite shows a rectangle of a texture with a pivot and
// a pixels-per-unit scale.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/math/math.hpp"

namespace engine {

struct Rect {
  float x = 0.f, y = 0.f, width = 0.f, height = 0.f;
};

struct Color32 {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
  friend bool operator==(const Color32&, const Color32&) = default;
};

// The format a texture was asked for or decoded as; pixels are always kept as RGBA8.
enum class TextureFormat { RGB24, RGBA32, ARGB32, DXT1, DXT5 };
enum class FilterMode { Point, Bilinear, Trilinear };
enum class TextureWrapMode { Repeat, Clamp };

class Texture2D {
 public:
  // Largest side a texture may have.
  static constexpr int kMaxSide = 16384;

  // Sides are clamped to 1..kMaxSide; pixels start transparent black.
  Texture2D(int width, int height);
  Texture2D(int width, int height, TextureFormat format, bool mipChain);

  [[nodiscard]] int width() const { return width_; }
  [[nodiscard]] int height() const { return height_; }
  [[nodiscard]] TextureFormat format() const { return format_; }
  [[nodiscard]] bool mipChain() const { return mipChain_; }
  [[nodiscard]] int mipmapCount() const { return 1; }

  [[nodiscard]] std::span<const std::uint8_t> pixels() const { return pixels_; }
  // Writable pixels; taking them counts as a change (see revision).
  [[nodiscard]] std::span<std::uint8_t> pixels() {
    ++revision_;
    return pixels_;
  }
  // (x, y) from the top-left corner; outside the texture gives transparent black.
  [[nodiscard]] Color32 GetPixel(int x, int y) const;
  void SetPixel(int x, int y, Color32 color);

  // Takes a new size, format and RGBA8 pixels (width * height * 4 bytes) at once.
  void Replace(int width, int height, TextureFormat format, std::vector<std::uint8_t> rgba);

  // Goes up with every change of size or pixels, so a copy kept elsewhere (the window build's
  // GL textures) knows when to refresh. Apply() marks a change made through held pixel spans.
  [[nodiscard]] std::uint64_t revision() const { return revision_; }
  void Apply() { ++revision_; }

  FilterMode filterMode = FilterMode::Bilinear;
  TextureWrapMode wrapMode = TextureWrapMode::Repeat;

 private:
  int width_;
  int height_;
  TextureFormat format_;
  bool mipChain_;
  std::vector<std::uint8_t> pixels_;
  std::uint64_t revision_ = 0;
};

class Sprite {
 public:
  // pivot is relative to the rectangle ((0.5, 0.5) is its centre). Throws std::invalid_argument
  // for a missing texture, a rectangle outside it or a pixels-per-unit not above zero.
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, Rect rect,
                                        Vector2 pivot, float pixelsPerUnit = 100.f);

  Sprite(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot, float pixelsPerUnit);

  [[nodiscard]] const std::shared_ptr<Texture2D>& texture() const { return texture_; }
  [[nodiscard]] Rect rect() const { return rect_; }
  [[nodiscard]] Vector2 pivot() const { return pivot_; }
  [[nodiscard]] float pixelsPerUnit() const { return pixelsPerUnit_; }

 private:
  std::shared_ptr<Texture2D> texture_;
  Rect rect_;
  Vector2 pivot_;
  float pixelsPerUnit_;
};

}  // namespace engine
