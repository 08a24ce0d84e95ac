// Crosshair: the aiming mark on a UI image. Every frame it looks along `aimFrom`'s forward axis
// (the main camera when empty) up to `range` metres; when the first thing there is, or belongs
// to, an object tagged with one of `targetTags`, the image turns `targetColor` and grows by
// `targetScale`, otherwise it shows `normalColor` at its own size. Aiming from a gun that is not
// the camera (a third-person view), the mark moves to where the gun's aim meets the world as the
// main camera sees it, so it never sits on the player's own back.
#pragma once

#include <string>
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/core/layer_mask.hpp"
#include "engine/core/ref.hpp"
#include "engine/math/math.hpp"

namespace engine {
class GameObject;
}

namespace kits {

class Crosshair : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> aimFrom;
  float range = 100.0f;
  std::vector<std::string> targetTags{"Enemy", "RobotAI", "PoliceMan", "PoliceCar"};
  engine::Color normalColor{1.0f, 1.0f, 1.0f, 0.8f};
  engine::Color targetColor{1.0f, 0.2f, 0.15f, 1.0f};
  float targetScale = 1.25f;
  engine::LayerMask layers{~(1u << 2)};

  // The tagged object under the crosshair this frame, or null.
  [[nodiscard]] engine::GameObject* target() const { return target_.Get(); }

  void Awake() override;
  void LateUpdate() override;

 private:
  [[nodiscard]] engine::GameObject* TaggedOwner(engine::GameObject* object) const;
  void FollowAim(engine::Vector3 aimPoint);
  engine::Ref<engine::GameObject> target_;
  engine::Vector2 baseSize_;
};

}  // namespace kits
