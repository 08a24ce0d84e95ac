/*
 * Runs a blaze through two phases, burning and then fading, split by out_. Start records the time
 * and the lights' intensities, and Update calls Extinguish once burnTime is up. From then on
 * Update only scales the recorded intensities down, until the destruction that Extinguish
 * scheduled removes the object.
 */
#include "kits/effects/fire.hpp"

#include <algorithm>

#include "engine/core/game_object.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/time.hpp"
#include "engine/effects/particle_system.hpp"
#include "engine/render/light.hpp"
#include "kits/effects/light_flicker.hpp"

namespace kits {

ROBOCITY_REGISTER(Fire, t) {
  t.Field("burnTime", &Fire::burnTime)
      .Field("fadeTime", &Fire::fadeTime)
      .Method("Extinguish", &Fire::Extinguish);
}

void Fire::Start() {
  startedAt_ = engine::Time::time();
  for (engine::Light* light : gameObject()->GetComponentsInChildren<engine::Light>()) {
    // Update pairs these with the lights by index, so the set and order of child lights must stay
    // the same after Start.
    intensities_.push_back(light->intensity);
  }
}

void Fire::Extinguish() {
  // A second call must not restart the fade or schedule another removal.
  if (out_) return;
  out_ = true;
  outAt_ = engine::Time::time();
  float longest = 0.0f;
  for (engine::ParticleSystem* flames :
       gameObject()->GetComponentsInChildren<engine::ParticleSystem>()) {
    flames->Stop();
    longest = std::max(longest, flames->startLifetime);
  }
  // A flicker would keep relighting what is fading.
  for (LightFlicker* flicker : gameObject()->GetComponentsInChildren<LightFlicker>()) {
    flicker->SetEnabled(false);
  }
  // Waits for the slower of the two: flames living 2 seconds with a 1 second fade keep the object
  // for 2 seconds.
  engine::Object::Destroy(gameObject(), std::max(longest, fadeTime));
}

void Fire::Update() {
  const double now = engine::Time::time();
  if (!out_) {
    if (burnTime > 0.0f && now - startedAt_ >= burnTime) Extinguish();
    return;
  }
  // With fadeTime 2, half a second after going out leaves 0.75 of each light. A fadeTime of 0
  // darkens at once and avoids the division.
  const float left =
      fadeTime > 0.0f ? engine::Mathf::Clamp01(1.0f - static_cast<float>(now - outAt_) / fadeTime)
                      : 0.0f;
  auto lights = gameObject()->GetComponentsInChildren<engine::Light>();
  for (std::size_t i = 0; i < lights.size() && i < intensities_.size(); ++i) {
    lights[i]->intensity = intensities_[i] * left;
  }
}

}  // namespace kits
