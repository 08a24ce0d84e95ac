/*
 * Sets off a blast that pushes nearby rigidbodies, alarms people and spawns a visual copy. Start
 * may trigger Explode by itself and may schedule the object's removal. Explode keeps no state
 * between calls, so each call is a full new blast at the object's current position.
 */
#include "kits/effects/explosion.hpp"

#include <algorithm>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/rigidbody.hpp"
#include "kits/pedestrians/commotion.hpp"

namespace kits {

namespace {
// A blast keeps people running longer than a shot does.
constexpr float kAlarmSeconds = 3.0f;
}  // namespace

ROBOCITY_REGISTER(Explosion, t) {
  t.Field("force", &Explosion::force)
      .Field("radius", &Explosion::radius)
      .Field("upwardsModifier", &Explosion::upwardsModifier)
      .Field("explodeOnStart", &Explosion::explodeOnStart)
      .Field("lifetime", &Explosion::lifetime)
      .Field("effect", &Explosion::effect)
      .Field("effectLifetime", &Explosion::effectLifetime)
      .Field("alarmRadius", &Explosion::alarmRadius)
      .Method("Explode", &Explosion::Explode);
}

void Explosion::Start() {
  if (explodeOnStart) Explode();
  // Counted from Start, not from the blast, so a later Explode call does not extend it.
  if (lifetime > 0.0f) engine::Object::Destroy(gameObject(), lifetime);
}

int Explosion::Explode() {
  const engine::Vector3 centre = transform()->position();
  std::vector<engine::Rigidbody*> pushed;
  for (engine::Collider* c : engine::Physics::OverlapSphere(
           centre, radius, layers, engine::QueryTriggerInteraction::Ignore)) {
    engine::Rigidbody* body = c->attachedRigidbody();
    // Scenery without a rigidbody cannot be pushed, and kinematic bodies do not respond to forces.
    if (body == nullptr || body->isKinematic) continue;
    // The overlap lists colliders, not bodies. A car with five colliders on one rigidbody would
    // otherwise take five impulses and count five times.
    if (std::find(pushed.begin(), pushed.end(), body) != pushed.end()) continue;
    pushed.push_back(body);
    body->AddExplosionForce(force, centre, radius, upwardsModifier, engine::ForceMode::Impulse);
  }
  // Raised even when no body was pushed; an alarmRadius of 0 makes Raise return without effect.
  Commotion::Raise(centre, alarmRadius, kAlarmSeconds);
  if (const engine::GameObject* original = effect.Get()) {
    engine::GameObject* blast =
        engine::Object::Instantiate(original, centre, engine::Quaternion::identity());
    // Activated explicitly, so an inactive object can serve as the original.
    blast->SetActive(true);
    engine::Object::Destroy(blast, effectLifetime);
  }
  return static_cast<int>(pushed.size());
}

}  // namespace kits
