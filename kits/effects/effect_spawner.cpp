#include "kits/effects/effect_spawner.hpp"

#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/math/random.hpp"

namespace kits {

ROBOCITY_REGISTER(EffectSpawner, t) {
  t.Field("effect", &EffectSpawner::effect)
      .Field("delay", &EffectSpawner::delay)
      .Field("interval", &EffectSpawner::interval)
      .Field("count", &EffectSpawner::count)
      .Field("lifetime", &EffectSpawner::lifetime)
      .Field("radius", &EffectSpawner::radius)
      .Field("attach", &EffectSpawner::attach)
      .Method("Spawn", &EffectSpawner::Spawn);
}

void EffectSpawner::OnEnable() {
  round_ = 0;
  armed_ = false;
}

void EffectSpawner::Update() {
  const double now = engine::Time::time();
  // The delay counts from the first frame enabled, once the fields are all set.
  if (!armed_) {
    armed_ = true;
    next_ = now + delay;
  }
  // A long frame spawns every copy that fell due in it, not just one.
  while ((count <= 0 || round_ < count) && now >= next_) {
    Spawn();
    ++round_;
    next_ += interval > 0.0f ? interval : 0.0f;
    if (interval <= 0.0f && count <= 0) break;  // no interval and no end: once a frame at most
  }
}

void EffectSpawner::Spawn() {
  const engine::GameObject* original = effect.Get();
  if (original == nullptr) return;
  engine::Vector3 at = transform()->position();
  if (radius > 0.0f) {
    const float angle = static_cast<float>(engine::Random::Value()) * 2.0f * engine::Mathf::PI;
    const float r = radius * std::sqrt(static_cast<float>(engine::Random::Value()));
    at += engine::Vector3(std::cos(angle) * r, 0.0f, std::sin(angle) * r);
  }
  engine::GameObject* copy = engine::Object::Instantiate(original, at, transform()->rotation(),
                                                         attach ? transform() : nullptr);
  copy->SetActive(true);
  ++spawned_;
  if (lifetime > 0.0f) engine::Object::Destroy(copy, lifetime);
}

}  // namespace kits
