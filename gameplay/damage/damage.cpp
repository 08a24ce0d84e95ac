/*
 * Sets off a projectile or bomb once and hands its damage to the DamageManager of what it reaches.
 * HitedActive picks the trigger: a collision when true, a timer checked in Update when false. Both
 * lead to Active, which spawns the effect, runs the area damage for an explosive, then destroys or
 * switches off the object. The Owner is spared, and is passed with each hit so it can be credited.
 */
#include "gameplay/damage/damage.hpp"

#include <algorithm>

#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/time.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/rigidbody.hpp"

namespace gameplay {

ROBOCITY_REGISTER(Damage, t) {
  t.Base<kits::DamageBase>()
      .Field("Effect", &Damage::Effect)
      .Field("EffectDisappearDelay", &Damage::EffectDisappearDelay)
      .Field("UseRotationOf", &Damage::UseRotationOf)
      .Field("Damage", &Damage::damage)
      .Field("IgnoreTag", &Damage::IgnoreTag)
      .Field("Explosive", &Damage::Explosive)
      .Field("ExplosionRadius", &Damage::ExplosionRadius)
      .Field("ExplosionForce", &Damage::ExplosionForce)
      .Field("HitedActive", &Damage::HitedActive)
      .Field("TimeActive", &Damage::TimeActive)
      .Field("CanDestroy", &Damage::CanDestroy)
      .Method("Active", &Damage::Active);
}

DamageManager* HealthOf(const engine::GameObject& object) {
  return object.GetComponentInParent<DamageManager>();
}

void Damage::Start() {
  if (engine::GameObject* owner = Owner.Get()) {
    auto* own = GetComponent<engine::Collider>();
    if (own != nullptr) {
      for (auto* theirs : owner->GetComponentsInChildren<engine::Collider>(true)) {
        engine::Physics::IgnoreCollision(own, theirs);
      }
    }
  }
  timetemp = engine::Time::time();
}

void Damage::Update() {
  // With TimeActive 3 and a start at 12.0, the first frame at or after 15.0 sets it off.
  if (!HitedActive && engine::Time::time() >= timetemp + TimeActive) Active();
}

bool Damage::Ignored(const engine::GameObject& object) const {
  return std::find(IgnoreTag.begin(), IgnoreTag.end(), object.tag()) != IgnoreTag.end();
}

bool Damage::IsOwner(const engine::GameObject& object) const {
  engine::GameObject* owner = Owner.Get();
  return owner != nullptr &&
         (&object == owner || object.transform()->IsChildOf(owner->transform()));
}

void Damage::OnCollisionEnter(const engine::Collision& collision) {
  if (!HitedActive || wentOff_ || collision.gameObject == nullptr) return;
  const engine::GameObject& hit = *collision.gameObject;
  // These contacts do not set it off, whereas a tag in IgnoreTag only withholds the damage and the
  // projectile is still spent.
  if (hit.CompareTag("Particle") || hit.CompareTag(gameObject()->tag()) || IsOwner(hit)) return;
  // An explosive deals nothing here, since ExplosionDamage reaches the object too and would hurt
  // it a second time.
  if (!Ignored(hit) && !Explosive) {
    if (DamageManager* health = HealthOf(hit)) health->ApplyDamageFrom(damage, Owner.Get());
  }
  Active();
}

void Damage::Active() {
  // A projectile goes off once, however many contacts its last step found.
  if (wentOff_) return;
  // Set before any damage is dealt, so a call arriving during the blast finds it spent. Nothing in
  // this class clears it, so an object switched off below stays spent when reactivated.
  wentOff_ = true;
  if (engine::GameObject* effect = Effect.Get()) {
    engine::Quaternion turn = UseRotationOf == EffectRotations::Self
                                  ? transform()->rotation()
                                  : effect->transform()->rotation();
    engine::GameObject* spawned = Instantiate(effect, transform()->position(), turn);
    Destroy(spawned, EffectDisappearDelay);
  }
  if (Explosive) ExplosionDamage();
  if (CanDestroy) {
    Destroy(gameObject());
  } else {
    gameObject()->SetActive(false);
  }
}

void Damage::ExplosionDamage() {
  const engine::Vector3 centre = transform()->position();
  // One entry per object (a body's colliders count once), so nothing is hit twice.
  auto colliders = engine::Physics::OverlapSphere(
      centre, ExplosionRadius, engine::Physics::kAllLayers,
      engine::QueryTriggerInteraction::UseGlobal, engine::OverlapEach::Object);
  // HealthOf searches parents, so two objects found can share one DamageManager; with damage 20 it
  // loses 20, not 40.
  std::vector<DamageManager*> hurt;
  for (engine::Collider* collider : colliders) {
    const engine::GameObject& object = *collider->gameObject();
    if (Ignored(object) || IsOwner(object)) continue;
    if (DamageManager* health = HealthOf(object)) {
      if (std::find(hurt.begin(), hurt.end(), health) == hurt.end()) {
        hurt.push_back(health);
        // Must precede ApplyDamageFrom, which takes and clears the mark.
        MarkTargetKindHit(*health->gameObject());
        health->ApplyDamageFrom(damage, Owner.Get());
      }
    }
    // Outside the health test, so a body without a DamageManager is still pushed.
    if (engine::Rigidbody* body = collider->attachedRigidbody()) {
      body->AddExplosionForce(ExplosionForce, centre, ExplosionRadius, kUpwardsModifier);
    }
  }
}

}  // namespace gameplay
