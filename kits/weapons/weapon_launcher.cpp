/*
 * Turns trigger requests into paced shots. Shoot() checks the clock, arms a burst and has
 * FireDue() release its first shot at once; Update() polls the button and releases the rest as
 * their times come. FireDue() only counts and schedules, while FireOne() makes the projectile and
 * its effect. The members nextBurst_, nextShot_ and shotsLeft_ carry the burst between frames, so
 * a burst with gaps between its shots needs Update() to finish even when Shoot() was called
 * directly.
 */
#include "kits/weapons/weapon_launcher.hpp"

#include <algorithm>

#include "engine/core/game_object.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/input/input.hpp"
#include "engine/math/random.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/platform/log.hpp"
#include "kits/pedestrians/commotion.hpp"
#include "kits/weapons/damage_base.hpp"

namespace kits {

using engine::Quaternion;
using engine::Vector3;

ROBOCITY_REGISTER(WeaponLauncher, t) {
  t.Field("projectile", &WeaponLauncher::projectile)
      .Field("muzzle", &WeaponLauncher::muzzle)
      .Field("muzzleEffect", &WeaponLauncher::muzzleEffect)
      .Field("Owner", &WeaponLauncher::Owner)
      .Field("TargetTag", &WeaponLauncher::TargetTag)
      .Field("fireRate", &WeaponLauncher::fireRate)
      .Field("burstCount", &WeaponLauncher::burstCount)
      .Field("burstInterval", &WeaponLauncher::burstInterval)
      .Field("projectileSpeed", &WeaponLauncher::projectileSpeed)
      .Field("spread", &WeaponLauncher::spread)
      .Field("lifetime", &WeaponLauncher::lifetime)
      .Field("muzzleEffectTime", &WeaponLauncher::muzzleEffectTime)
      .Field("alarmRadius", &WeaponLauncher::alarmRadius)
      .Field("fireButton", &WeaponLauncher::fireButton)
      .Method("Shoot", &WeaponLauncher::Shoot);
}

bool WeaponLauncher::Shoot() {
  const double now = engine::Time::time();
  // Two separate gates: the rate limit and an unfinished burst. A burst longer than 1 / fireRate
  // holds off the next one until its last shot is out.
  if (now < nextBurst_ || shotsLeft_ > 0) return false;
  if (projectile.Get() == nullptr) {
    engine::Debug::LogError("WeaponLauncher \"" + gameObject()->path() +
                            "\": no projectile to fire");
    return false;
  }
  // Measured from the start of the burst: a fireRate of 4 lets the next one start 0.25 s later. A
  // rate of zero or less adds no wait and avoids the division.
  nextBurst_ = now + (fireRate > 0.0f ? 1.0 / fireRate : 0.0);
  shotsLeft_ = std::max(1, burstCount);
  nextShot_ = now;
  FireDue();
  return true;
}

void WeaponLauncher::Update() {
  if (!fireButton.empty() && engine::Input::GetButton(fireButton)) (void)Shoot();
  FireDue();
}

void WeaponLauncher::FireDue() {
  const double now = engine::Time::time();
  while (shotsLeft_ > 0 && now >= nextShot_) {
    --shotsLeft_;
    // Adds to the due time, not to now, so late frames don't stretch the burst: with 0.08 s gaps,
    // a frame 0.2 s after the start releases the shots due at 0.08 and 0.16 together.
    nextShot_ += burstInterval;
    FireOne();
  }
}

engine::GameObject* WeaponLauncher::Shooter() {
  if (engine::GameObject* owner = Owner.Get()) return owner;
  engine::Transform* root = transform();
  while (root->parent() != nullptr) root = root->parent();
  return root->gameObject();
}

void WeaponLauncher::FireOne() {
  const engine::GameObject* original = projectile.Get();
  if (original == nullptr) return;
  engine::Transform* from = muzzle.Get() != nullptr ? muzzle.Get()->transform() : transform();
  Quaternion aim = from->rotation();
  if (spread > 0.0f) {
    // Maps a draw of 0..1 to -spread..spread: 0.75 with a spread of 4 gives 2 degrees. The first
    // two angles get a draw each, the third stays 0.
    auto draw = [this] { return static_cast<float>(engine::Random::Value() * 2.0 - 1.0) * spread; };
    aim = aim * Quaternion::Euler(draw(), draw(), 0.0f);
  }
  engine::GameObject* shot = engine::Object::Instantiate(original, from->position(), aim);
  shot->SetActive(true);
  ++shotsFired_;
  Commotion::Raise(from->position(), alarmRadius);

  engine::GameObject* shooter = Shooter();
  for (DamageBase* damage : shot->GetComponentsInChildren<DamageBase>(true)) {
    damage->Owner = engine::Ref<engine::GameObject>(shooter);
    damage->TargetTag = TargetTag;
  }
  // The shot passes through whoever fired it.
  for (engine::Collider* mine : shot->GetComponentsInChildren<engine::Collider>(true)) {
    for (engine::Collider* theirs : shooter->GetComponentsInChildren<engine::Collider>(true)) {
      engine::Physics::IgnoreCollision(mine, theirs);
    }
  }
  if (auto* body = shot->GetComponent<engine::Rigidbody>()) {
    body->SetVelocity(shot->transform()->forward() * projectileSpeed);
  }
  if (lifetime > 0.0f) engine::Object::Destroy(shot, lifetime);

  if (const engine::GameObject* flash = muzzleEffect.Get()) {
    engine::GameObject* effect = engine::Object::Instantiate(flash, from->position(), aim);
    effect->SetActive(true);
    engine::Object::Destroy(effect, muzzleEffectTime);
  }
}

}  // namespace kits
