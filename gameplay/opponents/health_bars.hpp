// HealthBars: a small bar over each enemy robot, policeman and police car that has been hurt and
// is still alive, following it on the screen. The bars are copies of `bar` (the first one, whose
// child "Fill" shows the health left) under the same parent; they shrink with distance down to
// `farScale`, and a bar that would lie behind the camera, beyond `maxDistance`, outside the safe
// area (under an ad banner) or over a native ad's box is not drawn.
#pragma once

#include <string>
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/core/ref.hpp"
#include "engine/images/texture.hpp"
#include "engine/math/math.hpp"
#include "engine/platform/window.hpp"

namespace engine {
class GameObject;
class Image;
class RectTransform;
}  // namespace engine

namespace gameplay {

class DamageManager;

class HealthBars : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> bar;
  std::vector<std::string> tags{"RobotAI", "PoliceMan", "PoliceCar"};
  // Metres above the top of the object's drawn meshes.
  float above = 0.4f;
  float maxDistance = 90.0f;
  // Full size up to `nearDistance` metres, then smaller with distance, to `farScale` at least.
  float nearDistance = 18.0f;
  float farScale = 0.55f;

  void LateUpdate() override;

  // The bars drawn this frame, with the object each one is over.
  struct Shown {
    engine::Ref<DamageManager> over;
    engine::Ref<engine::GameObject> bar;
  };
  [[nodiscard]] const std::vector<Shown>& shown() const { return shown_; }

 private:
  struct Slot {
    engine::Ref<engine::GameObject> object;
    engine::Ref<engine::RectTransform> rect;
    engine::Ref<engine::Image> fill;
  };
  [[nodiscard]] bool Wanted(const engine::GameObject& object) const;
  // How high the object's drawn meshes reach above its position; measured again every
  // kHeightFor seconds (a robot turning into a car changes it), not every frame.
  float HeightOf(DamageManager& health);
  static constexpr double kHeightFor = 0.25;
  struct Height {
    engine::Ref<DamageManager> of;
    float metres = 0.0f;
    double until = -1.0;
  };
  std::vector<Height> heights_;
  // The native ad boxes on the screen now (banners are strips the safe area leaves out).
  const std::vector<engine::Rect>& AdBoxes(engine::PixelSize screen);
  std::vector<engine::Rect> adBoxes_;
  static Slot SlotOf(engine::GameObject& object);
  Slot* SlotAt(std::size_t index);

  std::vector<Slot> slots_;
  std::vector<Shown> shown_;
  engine::Vector2 baseSize_;
};

// The highest point of the object's drawn meshes, straight above its position (its position when
// nothing of it is drawn).
[[nodiscard]] engine::Vector3 TopOfDrawn(const engine::GameObject& object);

}  // namespace gameplay
