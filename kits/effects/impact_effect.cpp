/*
 * Turns a hard enough collision into a burst of sparks, a count and a commotion. All the work
 * happens in OnCollisionEnter, which filters first and then acts on the first contact point alone.
 * With destroyOnImpact the first accepted impact is also the last, which spent_ enforces.
 */
#include "kits/effects/impact_effect.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/physics_types.hpp"
#include "kits/pedestrians/commotion.hpp"

namespace kits {

ROBOCITY_REGISTER(ImpactEffect, t) {
  t.Field("effect", &ImpactEffect::effect)
      .Field("effectLifetime", &ImpactEffect::effectLifetime)
      .Field("minimumSpeed", &ImpactEffect::minimumSpeed)
      .Field("destroyOnImpact", &ImpactEffect::destroyOnImpact)
      .Field("alarmRadius", &ImpactEffect::alarmRadius);
}

void ImpactEffect::OnCollisionEnter(const engine::Collision& collision) {
  // Collisions still arriving after the destroying impact are ignored, and front() below needs at
  // least one contact.
  if (spent_ || collision.contacts.empty()) return;
  // Measures the whole relative velocity, so a fast sliding touch passes as well as a head-on one.
  if (collision.relativeVelocity.magnitude() < minimumSpeed) return;
  const engine::ContactPoint& contact = collision.contacts.front();
  // The contact normal points into this object; the sparks fly off the other one, towards us.
  const engine::Quaternion facing =
      engine::Quaternion::FromToRotation(engine::Vector3::up(), contact.normal);
  if (const engine::GameObject* original = effect.Get()) {
    engine::GameObject* sparks = engine::Object::Instantiate(original, contact.point, facing);
    sparks->SetActive(true);
    if (effectLifetime > 0.0f) engine::Object::Destroy(sparks, effectLifetime);
  }
  // Counted, and the alarm raised, even when no effect is set.
  ++impacts_;
  Commotion::Raise(contact.point, alarmRadius);
  if (destroyOnImpact) {
    spent_ = true;
    engine::Object::Destroy(gameObject());
  }
}

}  // namespace kits
