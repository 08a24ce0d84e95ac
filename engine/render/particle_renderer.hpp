// ParticleSystemRenderer: draws its object's ParticleSystem as billboards, small squares that
// always face the camera. Each particle leaves the emitter in its own direction within `spread`
// degrees of the object's up axis at about `speed`, falls by `gravity`, and over its lifetime
// goes from startSize and startColor to endSize and endColor. Directions come from the
// particle's serial number, so a particle keeps its path from frame to frame and every run
// looks the same. Particles move with their emitter.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/images/texture.hpp"
#include "engine/render/live_list.hpp"

namespace engine {

class ParticleSystemRenderer : public Behaviour {
 public:
  Color startColor = Color::white();
  Color endColor{1.0f, 1.0f, 1.0f, 0.0f};
  float startSize = 0.5f;
  float endSize = 0.5f;
  float speed = 2.0f;
  float spread = 30.0f;  // degrees off the up axis; 180 sends particles every way
  float gravity = 0.0f;  // units per second squared, downwards
  // Null: a soft round dot.
  std::shared_ptr<Texture2D> texture;

  ~ParticleSystemRenderer() override;
  void OnEnable() override;
  void OnDisable() override;

  // Where particle number `serial` is after `age` seconds, relative to an emitter at the origin
  // whose up axis is `up`.
  [[nodiscard]] Vector3 Offset(std::uint64_t serial, float age, Quaternion emitterRotation) const;
  [[nodiscard]] static const std::shared_ptr<Texture2D>& DefaultTexture();
  [[nodiscard]] static const std::vector<ParticleSystemRenderer*>& Live();

  LiveSlot liveSlot;
};

}  // namespace engine
