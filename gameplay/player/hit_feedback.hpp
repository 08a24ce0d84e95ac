// HitFeedback: shows the player what they hit. When one of the player's shots, kicks, thrown cars
// or fire breaths hurts something, the hit marker shows for `showFor` seconds (where the aim
// marker is while the gun is out, else over what was hit), in `killColor` when the blow destroyed
// it; and what was hurt flashes in the world: for `flashFor` seconds its meshes glow, drawn unlit
// in their colour tinted towards `flashColor`, so the flash reads in the dark streets too. The
// times are real time: a pause or a result dialog leaves neither behind.
#pragma once

#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/core/ref.hpp"
#include "engine/math/math.hpp"

namespace engine {
class GameObject;
class MeshRenderer;
}  // namespace engine

namespace gameplay {

class DamageManager;

class HitFeedback : public engine::Behaviour {
 public:
  // The marker: its children's images are its strokes.
  engine::Ref<engine::GameObject> marker;
  engine::Ref<engine::GameObject> crosshair;
  float showFor = 0.3f;
  engine::Color hitColor{1.0f, 0.9f, 0.25f, 1.0f};
  engine::Color killColor{1.0f, 0.25f, 0.2f, 1.0f};
  float flashFor = 0.15f;
  engine::Color flashColor{1.0f, 0.95f, 0.85f, 1.0f};
  // How far towards `flashColor` the meshes go.
  float flashStrength = 0.7f;

  void Start() override;
  void LateUpdate() override;
  void OnDisable() override;

  // The meshes tinted now.
  [[nodiscard]] std::size_t flashing() const { return flashes_.size(); }

 private:
  void ShowMarker(engine::Vector3 struck, bool killed);
  void Flash(const engine::GameObject& hurt, double until);
  void EndFlashes(double now);

  struct Tint {
    engine::Ref<engine::MeshRenderer> renderer;
    engine::Color own;
    bool ownLit = true;
    engine::Color shown;
    double until = 0.0;
  };
  std::vector<Tint> flashes_;
  int seenHits_ = 0;
  double markerUntil_ = -1.0;
};

}  // namespace gameplay
