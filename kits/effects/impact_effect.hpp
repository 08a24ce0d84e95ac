// ImpactEffect: sparks (or dust, or debris) where its object hits something: a copy of `effect`
// at the first contact point, its up axis along the contact normal (so a burst sprays back off
// the surface), gone after `effectLifetime` seconds. Contacts slower than `minimumSpeed` make
// none, so a body resting on the ground does not spark. With `destroyOnImpact` (bullets) its
// object goes with the first impact. Each impact is a commotion of `alarmRadius` metres.
#pragma once

#include "engine/core/behaviour.hpp"
#include "engine/core/ref.hpp"

namespace engine {
class GameObject;
}

namespace kits {

class ImpactEffect : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> effect;
  float effectLifetime = 1.0f;
  float minimumSpeed = 2.0f;
  bool destroyOnImpact = false;
  float alarmRadius = 15.0f;

  [[nodiscard]] int impacts() const { return impacts_; }

  void OnCollisionEnter(const engine::Collision& collision) override;

 private:
  int impacts_ = 0;
  bool spent_ = false;
};

}  // namespace kits
