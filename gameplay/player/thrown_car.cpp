/*
 * Deals a thrown car's damage to what it hits within a time window. Throw opens the window and
 * clears the record of things struck. OnCollisionEnter filters contacts and hands the health it
 * finds to Strike, and the first hard contact also strikes what lies in a sphere around the car.
 * Both ways share struck_, so one health is hurt at most once per throw.
 */
#include "gameplay/player/thrown_car.hpp"

#include <algorithm>

#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/time.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/physics_types.hpp"
#include "gameplay/damage/damage.hpp"
#include "gameplay/damage/damage_manager.hpp"

namespace gameplay {

ROBOCITY_REGISTER(ThrownCar, t) {
  t.Base<kits::DamageBase>()
      .Field("damage", &ThrownCar::damage)
      .Field("armedFor", &ThrownCar::armedFor)
      .Field("minImpactSpeed", &ThrownCar::minImpactSpeed)
      .Field("blowRadius", &ThrownCar::blowRadius);
}

void ThrownCar::Throw(engine::GameObject* thrower) {
  Owner = thrower;
  struck_.clear();
  landed_ = false;
  armedUntil_ = engine::Time::time() + armedFor;
}

// With armedFor at 5, a throw at time 12 keeps this true up to, but not including, 17.
bool ThrownCar::armed() const {
  return engine::Time::time() < armedUntil_;
}

void ThrownCar::OnCollisionEnter(const engine::Collision& collision) {
  if (!armed() || collision.gameObject == nullptr) return;
  const engine::GameObject& hit = *collision.gameObject;
  if (hit.CompareTag("Player")) return;
  if (const engine::GameObject* owner = Owner.Get();
      owner != nullptr && hit.transform()->IsChildOf(owner->transform())) {
    return;
  }
  // A softer contact returns before landed_ is set, so the landing blow is kept for a later hard
  // one.
  if (collision.relativeVelocity.magnitude() < minImpactSpeed) return;
  Strike(HealthOf(hit));
  // Where it first comes down hard it wrecks what stands close by, as well as what it struck.
  if (landed_) return;
  landed_ = true;
  for (engine::Collider* near : engine::Physics::OverlapSphere(
           transform()->position(), blowRadius, engine::Physics::kAllLayers,
           engine::QueryTriggerInteraction::Ignore, engine::OverlapEach::Object)) {
    Strike(HealthOf(*near->gameObject()));
  }
}

void ThrownCar::Strike(DamageManager* health) {
  if (health == nullptr || health->gameObject() == gameObject()) return;
  // The sphere sweep does not go through the tag test in OnCollisionEnter, so the test is repeated
  // here.
  if (health->gameObject()->CompareTag("Player")) return;
  if (std::find(struck_.begin(), struck_.end(), health) != struck_.end()) return;
  struck_.push_back(health);
  MarkTargetKindHit(*health->gameObject());
  health->ApplyDamageFrom(damage, Owner.Get());
}

}  // namespace gameplay
