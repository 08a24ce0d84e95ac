/*
 * Turns code points into glyph bitmaps through FreeType the first time they are asked for and
 * packs them into one atlas. GetGlyph answers from a cache keyed by code point and size; on a miss
 * it goes to Render, or to Placeholder when no face is loaded. Both get their room from Place and,
 * when it refuses, call ResetAtlas and try once more. The face holds one current size, so
 * SelectSize has to run before metrics, kerning or glyphs are read from it.
 */
#include "engine/ui/font.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

#include "engine/platform/log.hpp"

#ifndef ROBOCITY_UI_FONT
#define ROBOCITY_UI_FONT "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
#endif

namespace engine {

// Owns the FreeType handles. The face goes first, because closing the library also destroys the
// faces opened from it.
struct Font::Face {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  ~Face() {
    if (face != nullptr) FT_Done_Face(face);
    if (library != nullptr) FT_Done_FreeType(library);
  }
};

namespace {

// One texel of padding around every glyph keeps bilinear sampling from bleeding neighbours in.
constexpr int kPadding = 1;
// The white block takes the atlas's top-left corner.
constexpr int kReservedSide = 4;

// Size in the high 32 bits, code point in the low 32, so no two pairs share a key: 'A' (65) at
// size 14 gives 14 * 2^32 + 65.
std::uint64_t Key(char32_t codepoint, int pixelSize) {
  return (static_cast<std::uint64_t>(pixelSize) << 32) | codepoint;
}

}  // namespace

Font& Font::Default() {
  static Font font(ROBOCITY_UI_FONT);
  return font;
}

Font::Font(const std::string& path)
    : atlas_(std::make_shared<Texture2D>(kAtlasSide, kAtlasSide, TextureFormat::RGBA32, false)) {
  ResetAtlas();
  // ResetAtlas counted this first fill, which is not an overflow.
  atlasResets_ = 0;
  auto face = std::make_unique<Face>();
  if (FT_Init_FreeType(&face->library) != 0) {
    error_ = "FreeType cannot start";
  } else if (FT_Error e = FT_New_Face(face->library, path.c_str(), 0, &face->face); e != 0) {
    // Null keeps ~Face from passing FT_Done_Face a face that was never opened.
    face->face = nullptr;
    error_ = "font " + path + " cannot be read (FreeType error " + std::to_string(e) + ")";
  } else if (!FT_IS_SCALABLE(face->face)) {
    error_ = "font " + path + " is not a scalable font";
  } else {
    // face_ is set only here, once the face is usable; after any failure it stays null, and the
    // other methods test that to choose their fallbacks.
    face_ = std::move(face);
    return;
  }
  Debug::LogError(error_ + "; texts are drawn as boxes");
}

Font::~Font() = default;

// Pixels and cache are cleared together: a cached glyph would otherwise point at erased texels.
// The white block is drawn again and the first shelf starts to its right, at x = 4 + 1 = 5.
void Font::ResetAtlas() {
  std::span<std::uint8_t> px = atlas_->pixels();
  std::fill(px.begin(), px.end(), std::uint8_t{0});
  for (int y = 0; y < kReservedSide; ++y) {
    for (int x = 0; x < kReservedSide; ++x) atlas_->SetPixel(x, y, {255, 255, 255, 255});
  }
  glyphs_.clear();
  shelfX_ = kReservedSide + kPadding;
  shelfY_ = 0;
  shelfHeight_ = kReservedSide;
  ++atlasResets_;
}

bool Font::Place(int width, int height, int& x, int& y) {
  if (width + kPadding > kAtlasSide || height + kPadding > kAtlasSide) return false;
  // A glyph 20 wide at shelfX_ 1010 would need 1010 + 20 + 1 = 1031 of 1024 texels, so it opens a
  // new shelf at x = 0, one texel below the tallest glyph of the old one.
  if (shelfX_ + width + kPadding > kAtlasSide) {
    shelfY_ += shelfHeight_ + kPadding;
    shelfX_ = 0;
    shelfHeight_ = 0;
  }
  if (shelfY_ + height + kPadding > kAtlasSide) return false;
  x = shelfX_;
  y = shelfY_;
  shelfX_ += width + kPadding;
  shelfHeight_ = std::max(shelfHeight_, height);
  return true;
}

// selectedSize_ starts at 0, below kMinPixelSize, so the first call always reaches FreeType; a
// failed call leaves the remembered size as it was.
bool Font::SelectSize(int pixelSize) {
  if (selectedSize_ == pixelSize) return true;
  if (FT_Set_Pixel_Sizes(face_->face, 0, static_cast<FT_UInt>(pixelSize)) != 0) return false;
  selectedSize_ = pixelSize;
  return true;
}

FontMetrics Font::Metrics(int pixelSize) {
  pixelSize = std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize);
  if (!face_ || !SelectSize(pixelSize)) {
    float size = static_cast<float>(pixelSize);
    // Rough proportions when there is no face: size 20 gives 16 above the baseline, 4 below and a
    // line of 23.4.
    return {size * 0.8f, size * 0.2f, size * 1.17f};
  }
  const FT_Size_Metrics& m = face_->face->size->metrics;
  // FreeType counts in 1/64 pixel, and its descender is negative below the baseline, hence the
  // sign change.
  return {static_cast<float>(m.ascender) / 64.f, static_cast<float>(-m.descender) / 64.f,
          static_cast<float>(m.height) / 64.f};
}

float Font::Kerning(char32_t left, char32_t right, int pixelSize) {
  if (!face_ || !FT_HAS_KERNING(face_->face)) return 0.f;
  pixelSize = std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize);
  if (!SelectSize(pixelSize)) return 0.f;
  // Starts at zero, so a failed lookup adds no kerning.
  FT_Vector delta{};
  FT_Get_Kerning(face_->face, FT_Get_Char_Index(face_->face, left),
                 FT_Get_Char_Index(face_->face, right), FT_KERNING_DEFAULT, &delta);
  return static_cast<float>(delta.x) / 64.f;
}

Glyph Font::GetGlyph(char32_t codepoint, int pixelSize) {
  pixelSize = std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize);
  std::uint64_t key = Key(codepoint, pixelSize);
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
  Glyph glyph;
  if (face_) {
    glyph = Render(codepoint, pixelSize);
  } else if (codepoint == U' ' || codepoint == U'\t' || codepoint == U'\u00a0') {
    glyph.advance = static_cast<float>(pixelSize) * 0.32f;
  } else {
    glyph = Placeholder(pixelSize);
  }
  // Stored only after rendering, since Render and Placeholder may reset the atlas and empty
  // glyphs_ on the way. The caller gets a copy, which a later reset cannot invalidate.
  return glyphs_.emplace(key, glyph).first->second;
}

Glyph Font::Render(char32_t codepoint, int pixelSize) {
  if (!SelectSize(pixelSize)) return Placeholder(pixelSize);
  FT_UInt index = FT_Get_Char_Index(face_->face, codepoint);
  // A code point the font lacks has index 0, FreeType's missing-glyph shape, so it still draws
  // something.
  if (FT_Load_Glyph(face_->face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) {
    return Placeholder(pixelSize);
  }
  FT_GlyphSlot slot = face_->face->glyph;
  const FT_Bitmap& bitmap = slot->bitmap;
  Glyph glyph;
  glyph.width = static_cast<int>(bitmap.width);
  glyph.height = static_cast<int>(bitmap.rows);
  glyph.bearingX = slot->bitmap_left;
  glyph.bearingY = slot->bitmap_top;
  glyph.advance = static_cast<float>(slot->advance.x) / 64.f;
  if (glyph.width == 0 || glyph.height == 0) return glyph;  // a space
  int x = 0;
  int y = 0;
  if (!Place(glyph.width, glyph.height, x, y)) {
    // Full: start the atlas over; glyphs already laid out this frame show next frame.
    ResetAtlas();
    // Without room even in an empty atlas the glyph keeps its size and advance but has an empty
    // atlasRect.
    if (!Place(glyph.width, glyph.height, x, y)) return glyph;
  }
  for (int row = 0; row < glyph.height; ++row) {
    // Rows are pitch bytes apart, which may differ from the width.
    const unsigned char* src = bitmap.buffer + row * bitmap.pitch;
    for (int col = 0; col < glyph.width; ++col) {
      atlas_->SetPixel(x + col, y + row, {255, 255, 255, src[col]});
    }
  }
  glyph.atlasRect = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(glyph.width),
                     static_cast<float>(glyph.height)};
  return glyph;
}

// Size 20 gives a box 10 wide and 14 high with a bearing of 2, an advance of 10 + 2 * 2 = 14 and a
// border of 1; the lower bounds keep tiny sizes from vanishing.
Glyph Font::Placeholder(int pixelSize) {
  // A hollow box the size of a capital letter.
  Glyph glyph;
  glyph.width = std::max(2, pixelSize * 5 / 10);
  glyph.height = std::max(2, pixelSize * 7 / 10);
  glyph.bearingX = std::max(1, pixelSize / 10);
  glyph.bearingY = glyph.height;
  glyph.advance = static_cast<float>(glyph.width + 2 * glyph.bearingX);
  int x = 0;
  int y = 0;
  if (!Place(glyph.width, glyph.height, x, y)) {
    ResetAtlas();
    if (!Place(glyph.width, glyph.height, x, y)) return glyph;
  }
  int border = std::max(1, pixelSize / 14);
  for (int row = 0; row < glyph.height; ++row) {
    for (int col = 0; col < glyph.width; ++col) {
      bool edge = row < border || col < border || row >= glyph.height - border ||
                  col >= glyph.width - border;
      atlas_->SetPixel(x + col, y + row,
                       {255, 255, 255, static_cast<std::uint8_t>(edge ? 255 : 0)});
    }
  }
  glyph.atlasRect = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(glyph.width),
                     static_cast<float>(glyph.height)};
  return glyph;
}

}  // namespace engine
