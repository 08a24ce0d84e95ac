/*
 * Decides whether a pointer position over a UI rectangle counts as a hit. The point is turned into
 * a share of the rectangle, then tested against an ellipse by arithmetic or against the opacity of
 * a single sprite pixel.
 */
#include "kits/ui/click_mask.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/ui/image.hpp"

namespace kits {

ROBOCITY_REGISTER(ClickMask, t) {
  t.Field("shape", &ClickMask::shape).Field("alphaThreshold", &ClickMask::alphaThreshold);
}

bool ClickMask::AcceptsPoint(engine::Vector2 point, const engine::Rect& rect) const {
  // A disabled mask or a rectangle with no area accepts the hit; the test also keeps zero out of
  // the divisions below.
  if (!isActiveAndEnabled() || !(rect.width > 0.f) || !(rect.height > 0.f)) return true;
  // Where in the rectangle, 0..1 from its bottom-left corner.
  const float u = (point.x - rect.x) / rect.width;
  const float v = (point.y - rect.y) / rect.height;
  if (shape == ClickShape::Ellipse) {
    const float dx = u * 2.f - 1.f;
    const float dy = v * 2.f - 1.f;
    return dx * dx + dy * dy <= 1.f;
  }
  const auto* image = gameObject()->GetComponent<engine::Image>();
  const engine::Sprite* sprite = image != nullptr ? image->sprite.get() : nullptr;
  if (sprite == nullptr || !sprite->texture()) return true;
  const engine::Rect area = sprite->rect();
  const engine::Texture2D& picture = *sprite->texture();
  // Sprite rectangles and pixels count rows from the picture's top; the screen's from its bottom.
  const int x = std::clamp(static_cast<int>(area.x + u * area.width), 0, picture.width() - 1);
  const int y =
      std::clamp(static_cast<int>(area.y + (1.f - v) * area.height), 0, picture.height() - 1);
  // At a threshold of 0.5 the limit is 127.5, so alpha 128 passes and 127 does not.
  return picture.GetPixel(x, y).a >= alphaThreshold * 255.f;
}

}  // namespace kits
