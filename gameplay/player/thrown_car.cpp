#include "gameplay/player/thrown_car.hpp"

#include <algorithm>

#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/time.hpp"
#include "engine/physics/physics_types.hpp"
#include "gameplay/damage/damage.hpp"
#include "gameplay/damage/damage_manager.hpp"

namespace gameplay {

ROBOCITY_REGISTER(ThrownCar, t) {
  t.Base<kits::DamageBase>()
      .Field("damage", &ThrownCar::damage)
      .Field("armedFor", &ThrownCar::armedFor)
      .Field("minImpactSpeed", &ThrownCar::minImpactSpeed);
}

void ThrownCar::Throw(engine::GameObject* thrower) {
  Owner = thrower;
  struck_.clear();
  armedUntil_ = engine::Time::time() + armedFor;
}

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
  if (collision.relativeVelocity.magnitude() < minImpactSpeed) return;
  DamageManager* health = HealthOf(hit);
  if (health == nullptr || health->gameObject() == gameObject()) return;
  if (std::find(struck_.begin(), struck_.end(), health) != struck_.end()) return;
  struck_.push_back(health);
  MarkTargetKindHit(*health->gameObject());
  health->ApplyDamage(damage);
}

}  // namespace gameplay
