// ThrownCar: a car the robot has thrown is a weapon for a few seconds. Whatever destructible thing
// it strikes hard while it flies and tumbles (another car, an enemy robot, a policeman), and
// whatever stands within a few metres of where it first comes down, takes the throw's damage
// once, counted as any other hit; the thrower's own bodies take none.
#pragma once

#include <vector>

#include "kits/weapons/damage_base.hpp"

namespace gameplay {

class DamageManager;

class ThrownCar : public kits::DamageBase {
 public:
  // Damage to each object struck: a traffic car is wrecked by one throw.
  int damage = 100;
  // Seconds after the throw that the car still hurts what it strikes.
  float armedFor = 5.0f;
  // Slowest closing speed (m/s) that counts as a blow.
  float minImpactSpeed = 4.0f;
  // Reach (m) of the blow where it first comes down.
  float blowRadius = 4.0f;

  // Armed by the throw, for `armedFor` seconds from now.
  void Throw(engine::GameObject* thrower);
  [[nodiscard]] bool armed() const;

  void OnCollisionEnter(const engine::Collision& collision) override;

 private:
  void Strike(DamageManager* health);

  double armedUntil_ = -1.0;
  bool landed_ = false;
  std::vector<const DamageManager*> struck_;
};

}  // namespace gameplay
