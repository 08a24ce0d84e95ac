// EffectSpawner: timed effect spawning. `delay` seconds after it is enabled it puts a copy of
// `effect` at its object (within `radius` of it on the ground plane, at random), then one every
// `interval` seconds, `count` copies in all (0: until disabled); each copy goes after `lifetime`
// seconds (0: stays). Game time throughout, so a paused game spawns nothing. Spawn() puts one
// copy now, for animation events and delayed calls.
#pragma once

#include "engine/core/behaviour.hpp"
#include "engine/core/ref.hpp"

namespace engine {
class GameObject;
}

namespace kits {

class EffectSpawner : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> effect;
  float delay = 0.0f;
  float interval = 1.0f;
  int count = 1;
  float lifetime = 3.0f;
  float radius = 0.0f;
  bool attach = false;  // copies move with the spawner

  void Spawn();
  [[nodiscard]] int spawned() const { return spawned_; }

  void OnEnable() override;
  void Update() override;

 private:
  double next_ = 0.0;
  int spawned_ = 0;
  int round_ = 0;  // copies spawned since the last enable
  bool armed_ = false;
};

}  // namespace kits
