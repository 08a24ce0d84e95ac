// MeshRenderer: draws its object's MeshFilter mesh, tinted by `color` and optionally textured,
// lit by the scene's lights unless `lit` is off. A disabled renderer, or one on an inactive
// object, draws nothing.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/images/texture.hpp"
#include "engine/render/live_list.hpp"

namespace engine {

class MeshRenderer : public Behaviour {
 public:
  Color color = Color::white();
  std::shared_ptr<Texture2D> texture;
  bool lit = true;

  ~MeshRenderer() override;
  void OnEnable() override;
  void OnDisable() override;

  // The renderers that draw now, in no particular order.
  [[nodiscard]] static const std::vector<MeshRenderer*>& Live();

  LiveSlot liveSlot;
};

}  // namespace engine
