/*
 * Keeps four bytes per pixel whatever format is recorded, in one row-by-row buffer that reads,
 * writes and Replace share. Replace swaps size, format and buffer together, while the revision
 * counter lets holders of a copy notice changes. A sprite shares ownership of its texture and
 * checks its rectangle against the texture's size once, at construction.
 */
#include "engine/images/texture.hpp"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace engine {
namespace {

int ClampSide(int side) {
  return std::clamp(side, 1, Texture2D::kMaxSide);
}

}  // namespace

Texture2D::Texture2D(int width, int height)
    : Texture2D(width, height, TextureFormat::RGBA32, true) {}

// pixels_ is sized from the clamped members, not the arguments, which relies on width_ and height_
// being declared before it. A request for 0 x 5 gives 1 x 5 and 20 bytes.
Texture2D::Texture2D(int width, int height, TextureFormat format, bool mipChain)
    : width_(ClampSide(width)),
      height_(ClampSide(height)),
      format_(format),
      mipChain_(mipChain),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 0) {}

Color32 Texture2D::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
  // In a texture 4 wide, (1, 2) is pixel 2 * 4 + 1 = 9, so its bytes start at 36.
  const std::uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

void Texture2D::SetPixel(int x, int y, Color32 color) {
  ++revision_;
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  std::uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
  p[0] = color.r;
  p[1] = color.g;
  p[2] = color.b;
  p[3] = color.a;
}

void Texture2D::Replace(int width, int height, TextureFormat format,
                        std::vector<std::uint8_t> rgba) {
  ++revision_;
  // The sides are tested first, so a negative one never reaches the cast to size_t. A 2 x 3
  // picture needs exactly 24 bytes. A refused picture leaves the old size, format and pixels in
  // place.
  if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide ||
      rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
    throw std::invalid_argument("Texture2D::Replace: " + std::to_string(rgba.size()) +
                                " bytes do not make a " + std::to_string(width) + " x " +
                                std::to_string(height) + " RGBA picture");
  }
  width_ = width;
  height_ = height;
  format_ = format;
  pixels_ = std::move(rgba);
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot,
                                       float pixelsPerUnit) {
  return std::make_shared<Sprite>(std::move(texture), rect, pivot, pixelsPerUnit);
}

Sprite::Sprite(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot, float pixelsPerUnit)
    : texture_(std::move(texture)), rect_(rect), pivot_(pivot), pixelsPerUnit_(pixelsPerUnit) {
  if (texture_ == nullptr) throw std::invalid_argument("Sprite: no texture");
  // Written as a negation so that NaN is refused too.
  if (!(pixelsPerUnit_ > 0.f)) throw std::invalid_argument("Sprite: pixels per unit must be > 0");
  // Edges may touch: x 10 with width 54 just fits a texture 64 wide. An empty rectangle passes,
  // NaN does not.
  bool inside = rect.x >= 0.f && rect.y >= 0.f && rect.width >= 0.f && rect.height >= 0.f &&
                rect.x + rect.width <= static_cast<float>(texture_->width()) &&
                rect.y + rect.height <= static_cast<float>(texture_->height());
  if (!inside) {
    throw std::invalid_argument("Sprite: rectangle (" + std::to_string(rect.x) + ", " +
                                std::to_string(rect.y) + ", " + std::to_string(rect.width) + ", " +
                                std::to_string(rect.height) + ") lies outside the " +
                                std::to_string(texture_->width()) + " x " +
                                std::to_string(texture_->height()) + " texture");
  }
}

}  // namespace engine
