// WeaponLauncher: fires copies of a projectile object from its muzzle. Shoot() may be called
// every frame: the launcher paces itself, a burst of `burstCount` shots `burstInterval` apart
// at most every 1 / `fireRate` seconds of game time. Each projectile leaves at
// `projectileSpeed` along the muzzle's forward axis (spread by up to `spread` degrees), passes
// through the shooter, carries the launcher's `Owner` and `TargetTag` in every DamageBase on it,
// and goes after `lifetime` seconds unless its damage rule ends it sooner. A copy of
// `muzzleEffect` flashes at the muzzle for `muzzleEffectTime` seconds with each shot, and people
// within `alarmRadius` of the shooter run (a commotion). With a `fireButton` named it shoots by
// itself while that input button is held (the on-screen fire button, left ctrl).
#pragma once

#include <string>
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/core/ref.hpp"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace kits {

class WeaponLauncher : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> projectile;
  engine::Ref<engine::GameObject> muzzle;  // this object when empty
  engine::Ref<engine::GameObject> muzzleEffect;
  engine::Ref<engine::GameObject> Owner;  // the root of this object when empty
  std::vector<std::string> TargetTag{"Enemy"};
  float fireRate = 4.0f;  // bursts per second
  int burstCount = 1;
  float burstInterval = 0.08f;
  float projectileSpeed = 60.0f;
  float spread = 0.0f;  // degrees
  float lifetime = 3.0f;
  float muzzleEffectTime = 0.1f;
  float alarmRadius = 25.0f;
  std::string fireButton;

  // One shot of the weapon, when it is ready; true when a burst started.
  bool Shoot();
  [[nodiscard]] int shotsFired() const { return shotsFired_; }

  void Update() override;

 private:
  void FireDue();
  void FireOne();
  [[nodiscard]] engine::GameObject* Shooter();

  double nextBurst_ = 0.0;
  double nextShot_ = 0.0;
  int shotsLeft_ = 0;
  int shotsFired_ = 0;
};

}  // namespace kits
