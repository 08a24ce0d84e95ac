/*
 * Gives each showing of a flash a fresh roll, size and light fade. OnEnable does the randomising
 * and restarts age_, and Update dims the light from that age. A new shot therefore needs the
 * object to be disabled and enabled again.
 */
#include "kits/effects/muzzle_flash.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/math/random.hpp"
#include "engine/render/light.hpp"

namespace kits {

ROBOCITY_REGISTER(MuzzleFlash, t) {
  t.Field("minScale", &MuzzleFlash::minScale)
      .Field("maxScale", &MuzzleFlash::maxScale)
      .Field("intensity", &MuzzleFlash::intensity)
      .Field("duration", &MuzzleFlash::duration);
}

void MuzzleFlash::OnEnable() {
  engine::Transform* t = transform();
  // The look it was made with, so repeated showings do not pile turns and sizes up.
  if (!based_) {
    baseScale_ = t->localScale();
    baseRotation_ = t->localRotation();
    based_ = true;
  }
  const float roll = static_cast<float>(engine::Random::Value()) * 360.0f;
  const float size =
      engine::Mathf::Lerp(minScale, maxScale, static_cast<float>(engine::Random::Value()));
  // Multiplied on the right, so the roll turns about the flash's own z axis, not its parent's.
  t->SetLocalRotation(baseRotation_ * engine::Quaternion::Euler(0.0f, 0.0f, roll));
  t->SetLocalScale(baseScale_ * size);
  age_ = 0.0f;
  // Set here as well, so the flash starts at full strength before its first Update.
  if (auto* light = gameObject()->GetComponentInChildren<engine::Light>())
    light->intensity = intensity;
}

// With the defaults, 0.025 seconds in gives 3 * 0.75 = 2.25. Past duration the light stays at zero
// until the next enable.
void MuzzleFlash::Update() {
  age_ += engine::Time::deltaTime();
  auto* light = gameObject()->GetComponentInChildren<engine::Light>();
  if (light == nullptr) return;
  light->intensity =
      duration > 0.0f ? intensity * engine::Mathf::Clamp01(1.0f - age_ / duration) : 0.0f;
}

}  // namespace kits
