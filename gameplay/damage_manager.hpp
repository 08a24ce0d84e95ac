// DamageManager: the health of everything that can be destroyed in a game (the player's robot and
// vehicles, enemy robots, policemen, police cars, traffic cars). Hits lower `hp`; at zero,
// `Dead()` decides from the object's other components what the destruction means.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/core/ref.hpp"

namespace engine {
class GameObject;
class AudioClip;
class Image;
}  // namespace engine

namespace gameplay {

// Which rotation a spawned effect takes: the effect template's own, or the object's.
enum class EffectRotations { Effect = 0, Self = 1 };

class DamageManager : public engine::Behaviour {
 public:
  engine::Ref<engine::Image> HealthBar;
  std::vector<std::shared_ptr<engine::AudioClip>> HitSound;
  engine::Ref<engine::GameObject> Effect;
  EffectRotations UseRotationOf = EffectRotations::Effect;
  int HP = 100;
  int hp = 0;
  bool onetimecheck = true;
  bool CanDestroy = false;

  void ApplyDamage(int damage);
  // The destruction step.
  void Dead();

  void Awake() override;
  void OnEnable() override;
};

}  // namespace gameplay
