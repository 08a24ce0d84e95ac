// Damage: the damage of a projectile or bomb fired by a weapon launcher. It goes off on a
// collision (or after a timer), dealing its damage to what it hit or, when explosive, to every
// destructible object around it with a push, and leaves an impact effect behind.
#pragma once

#include <string>
#include <vector>

#include "engine/core/ref.hpp"
#include "gameplay/damage/damage_manager.hpp"
#include "kits/weapons/damage_base.hpp"

namespace engine {
class GameObject;
}

namespace gameplay {

class Damage : public kits::DamageBase {
 public:
  // Lift of the area damage's push.
  static constexpr float kUpwardsModifier = 3.0f;

  engine::Ref<engine::GameObject> Effect;
  float EffectDisappearDelay = 0.0f;
  EffectRotations UseRotationOf = EffectRotations::Effect;
  int damage = 20;
  std::vector<std::string> IgnoreTag;
  bool Explosive = false;
  float ExplosionRadius = 20.0f;
  float ExplosionForce = 1000.0f;
  bool HitedActive = true;
  float TimeActive = 0.0f;
  double timetemp = 0.0;
  bool CanDestroy = false;

  // Goes off: impact effect, area damage when explosive, then the projectile goes.
  void Active();
  // Damage and push to everything within ExplosionRadius but the shooter.
  void ExplosionDamage();

  void Start() override;
  void Update() override;
  void OnCollisionEnter(const engine::Collision& collision) override;

 private:
  [[nodiscard]] bool Ignored(const engine::GameObject& object) const;
  [[nodiscard]] bool IsOwner(const engine::GameObject& object) const;

  bool wentOff_ = false;
};

// The health of a hit object: on it, or on the body its collider belongs to.
[[nodiscard]] DamageManager* HealthOf(const engine::GameObject& object);

}  // namespace gameplay
