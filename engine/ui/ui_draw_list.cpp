/*
 * Collects quads into shared vertex and index buffers. AddQuad cuts a quad to the current clip,
 * opens a command if the texture differs from the last one, then appends four vertices and six
 * indices. The clip is state: it acts on quads added after it is set, until it is replaced or the
 * list is cleared.
 */
#include "engine/ui/ui_draw_list.hpp"

#include <algorithm>
#include <cmath>

namespace engine {
void UiDrawList::Clear() {
  vertices_.clear();
  indices_.clear();
  commands_.clear();
  textures_.clear();
  clip_ = {};
}

std::uint32_t UiDrawList::Pack(Color c) {
  auto byte = [](float v) {
    return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
  };
  // Red 1, green 0.5, blue 0 and alpha 1 give 0xff0080ff.
  return byte(c.r) | (byte(c.g) << 8) | (byte(c.b) << 16) | (byte(c.a) << 24);
}

void UiDrawList::AddQuad(const std::shared_ptr<Texture2D>& texture, Rect p, Rect uv, Color tint) {
  if (!(p.width > 0.0f) || !(p.height > 0.0f) || !(tint.a > 0.0f)) return;
  if (clip_.width > 0.0f) {
    float x0 = std::max(p.x, clip_.x);
    float y0 = std::max(p.y, clip_.y);
    float x1 = std::min(p.x + p.width, clip_.x + clip_.width);
    float y1 = std::min(p.y + p.height, clip_.y + clip_.height);
    if (x1 <= x0 || y1 <= y0) return;
    // Texture coordinates follow the cut; v runs downwards while y runs upwards.
    float u0 = uv.x + uv.width * (x0 - p.x) / p.width;
    float u1 = uv.x + uv.width * (x1 - p.x) / p.width;
    float vTop = uv.y + uv.height * ((p.y + p.height) - y1) / p.height;
    float vBottom = uv.y + uv.height * ((p.y + p.height) - y0) / p.height;
    // A quad at x 10, 20 wide with u from 0 to 1, cut at x 20, keeps u from 0.5 to 1.
    p = {x0, y0, x1 - x0, y1 - y0};
    uv = {u0, vTop, u1 - u0, vBottom - vTop};
  }
  const Texture2D* raw = texture.get();
  if (commands_.empty() || commands_.back().texture != raw) {
    // Commands hold raw pointers, so the shared owner is stored here to keep the texture alive.
    if (textures_.empty() || textures_.back().get() != raw) textures_.push_back(texture);
    commands_.push_back({raw, static_cast<std::uint32_t>(indices_.size()), 0});
  }
  std::uint32_t rgba = Pack(tint);
  auto base = static_cast<std::uint32_t>(vertices_.size());
  float x1 = p.x + p.width;
  float yTop = p.y + p.height;
  float u1 = uv.x + uv.width;
  float vBottom = uv.y + uv.height;
  // Clockwise on screen from the top left; the two triangles share the diagonal from corner 0 to
  // corner 2.
  vertices_.push_back({p.x, yTop, uv.x, uv.y, rgba});
  vertices_.push_back({x1, yTop, u1, uv.y, rgba});
  vertices_.push_back({x1, p.y, u1, vBottom, rgba});
  vertices_.push_back({p.x, p.y, uv.x, vBottom, rgba});
  for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices_.push_back(base + i);
  commands_.back().indexCount += 6;
}

}  // namespace engine
