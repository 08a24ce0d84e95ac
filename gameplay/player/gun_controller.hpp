// GunController: the muzzle effects of a hand weapon fired by holding the first touch (mouse
// button 0): every `delay` seconds a shot sound, the muzzle particles and the muzzle light, which
// stay on for `effectsDisplayTime` of the delay.
#pragma once

#include <memory>

#include "engine/core/behaviour.hpp"
#include "engine/core/ref.hpp"

namespace engine {
class AudioClip;
class AudioSource;
class GameObject;
class Light;
}  // namespace engine

namespace gameplay {

class GunController : public engine::Behaviour {
 public:
  engine::Ref<engine::AudioSource> audio;
  std::shared_ptr<engine::AudioClip> shoot;
  engine::Ref<engine::GameObject> FireParticle;
  engine::Ref<engine::Light> fireLight;
  float delay = 0.15f;
  float fireTime = 0.0f;
  float effectsDisplayTime = 0.2f;

  void Update() override;
};

}  // namespace gameplay
