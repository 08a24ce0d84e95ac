#include "kits/ui/round_image.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/ui/image.hpp"

namespace kits {

namespace {

constexpr int kSide = 128;

std::shared_ptr<engine::Sprite> RoundSprite(float ring) {
  // Made once per shape for the life of the process: pictures, not game state.
  static std::map<int, std::shared_ptr<engine::Sprite>> made;
  const int key = static_cast<int>(std::lround(std::clamp(ring, 0.0f, 1.0f) * 1000.0f));
  if (auto it = made.find(key); it != made.end()) return it->second;
  auto picture = std::make_shared<engine::Texture2D>(kSide, kSide);
  const float radius = kSide * 0.5f;
  const float inner = ring > 0.0f ? radius * (1.0f - std::clamp(ring, 0.0f, 1.0f)) : -1.0f;
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      const float d = std::hypot(x + 0.5f - radius, y + 0.5f - radius);
      // A pixel and a half of soft edge outside and, for a ring, inside.
      float a = std::clamp(radius - d, 0.0f, 1.5f) / 1.5f;
      if (inner >= 0.0f) a = std::min(a, std::clamp(d - inner, 0.0f, 1.5f) / 1.5f);
      picture->SetPixel(x, y, {255, 255, 255, static_cast<std::uint8_t>(a * 255.0f)});
    }
  }
  auto sprite = engine::Sprite::Create(picture, {0, 0, kSide, kSide}, {0.5f, 0.5f});
  made[key] = sprite;
  return sprite;
}

}  // namespace

ROBOCITY_REGISTER(RoundImage, t) {
  t.Field("ring", &RoundImage::ring);
}

void RoundImage::Start() {
  if (auto* image = gameObject()->GetComponent<engine::Image>()) image->sprite = RoundSprite(ring);
}

}  // namespace kits
