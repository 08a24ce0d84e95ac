// Explosion: a blast where its object stands. Every body with a collider inside `radius` is
// pushed away from the centre (full `force` there, nothing at the rim, lifted by
// `upwardsModifier`); bodies beyond are left alone. A copy of `effect` (fire ball, debris,
// sparks) is spawned at the blast and goes after `effectLifetime` seconds. An explosion placed
// with `explodeOnStart` goes off by itself; the object goes after `lifetime` seconds (0: stays).
// People within `alarmRadius` run from the blast (a commotion).
#pragma once

#include "engine/core/behaviour.hpp"
#include "engine/core/layer_mask.hpp"
#include "engine/core/ref.hpp"

namespace engine {
class GameObject;
}

namespace kits {

class Explosion : public engine::Behaviour {
 public:
  float force = 1000.0f;  // newton seconds at the centre
  float radius = 10.0f;
  float upwardsModifier = 1.0f;
  engine::LayerMask layers{0xffffffffu};
  bool explodeOnStart = true;
  float lifetime = 0.0f;
  engine::Ref<engine::GameObject> effect;
  float effectLifetime = 3.0f;
  float alarmRadius = 40.0f;

  // Pushes what lies in the radius now; returns how many bodies it pushed.
  int Explode();

  void Start() override;
};

}  // namespace kits
