// Font: the UI's TrueType face (FreeType) with its glyphs rendered on demand, at the pixel size a
// text is drawn at, into one RGBA atlas texture (white, coverage in alpha) that also holds a white
// block for untextured quads, so texts and plain rectangles share one draw call. A font file
// that is missing or damaged is one error line; its glyphs are then hollow boxes, so texts stay
// visible where they belong.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/images/texture.hpp"

namespace engine {

struct Glyph {
  Rect atlasRect;  // pixels in the atlas, from its top-left corner
  int width = 0;   // bitmap size in pixels
  int height = 0;
  int bearingX = 0;  // from the pen to the bitmap's left edge
  int bearingY = 0;  // from the baseline up to the bitmap's top edge
  float advance = 0.f;
};

struct FontMetrics {
  float ascender = 0.f;   // above the baseline, pixels
  float descender = 0.f;  // below it (positive)
  float lineHeight = 0.f;
};

class Font {
 public:
  static constexpr int kAtlasSide = 1024;
  static constexpr int kMinPixelSize = 1;
  static constexpr int kMaxPixelSize = 256;

  // The UI font, loaded on first use from the build's font file.
  [[nodiscard]] static Font& Default();
  // Opens `path`; on failure the font draws placeholder boxes (error() says why).
  explicit Font(const std::string& path);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  [[nodiscard]] bool loaded() const { return face_ != nullptr; }
  [[nodiscard]] const std::string& error() const { return error_; }

  // Sizes are clamped to kMinPixelSize..kMaxPixelSize.
  [[nodiscard]] Glyph GetGlyph(char32_t codepoint, int pixelSize);
  [[nodiscard]] FontMetrics Metrics(int pixelSize);
  [[nodiscard]] float Kerning(char32_t left, char32_t right, int pixelSize);

  [[nodiscard]] const std::shared_ptr<Texture2D>& atlas() const { return atlas_; }
  // A block of opaque white texels in the atlas, for untextured quads.
  [[nodiscard]] Rect whiteRect() const { return {1.f, 1.f, 2.f, 2.f}; }
  // Times the atlas was full and started over (glyphs are rendered again as they are asked for).
  [[nodiscard]] int atlasResets() const { return atlasResets_; }

 private:
  struct Face;
  bool SelectSize(int pixelSize);
  Glyph Render(char32_t codepoint, int pixelSize);
  Glyph Placeholder(int pixelSize);
  bool Place(int width, int height, int& x, int& y);
  void ResetAtlas();

  std::unique_ptr<Face> face_;
  std::string error_;
  std::shared_ptr<Texture2D> atlas_;
  std::unordered_map<std::uint64_t, Glyph> glyphs_;
  int selectedSize_ = 0;
  // Shelf packing: glyphs fill rows left to right; a new row starts below the tallest so far.
  int shelfX_ = 0;
  int shelfY_ = 0;
  int shelfHeight_ = 0;
  int atlasResets_ = 0;
};

}  // namespace engine
