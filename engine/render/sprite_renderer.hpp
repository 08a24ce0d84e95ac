// SpriteRenderer: a sprite standing in the world, facing -z like a quad, one world unit per
// `pixelsPerUnit` pixels of the sprite, drawn unlit with the default sprite shader (picture
// times colour, blended by alpha) after the solid meshes.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/images/texture.hpp"
#include "engine/render/live_list.hpp"

namespace engine {

class SpriteRenderer : public Behaviour {
 public:
  std::shared_ptr<Sprite> sprite;
  Color color = Color::white();
  bool flipX = false;
  bool flipY = false;

  ~SpriteRenderer() override;
  void OnEnable() override;
  void OnDisable() override;

  // World size of the sprite before the object's scale (zero without a sprite).
  [[nodiscard]] Vector2 size() const;
  [[nodiscard]] static const std::vector<SpriteRenderer*>& Live();

  LiveSlot liveSlot;
};

}  // namespace engine
