/*
 * Dims a light by a new random share at a steady pace. Awake stores the intensity that Update
 * scales and OnDisable restores, so it has to run before either.
 */
#include "kits/effects/light_flicker.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/time.hpp"
#include "engine/math/math.hpp"
#include "engine/math/random.hpp"
#include "engine/render/light.hpp"

namespace kits {

ROBOCITY_REGISTER(LightFlicker, t) {
  t.Field("amount", &LightFlicker::amount).Field("rate", &LightFlicker::rate);
}

void LightFlicker::Awake() {
  if (auto* light = gameObject()->GetComponent<engine::Light>()) steady_ = light->intensity;
}

void LightFlicker::Update() {
  auto* light = gameObject()->GetComponent<engine::Light>();
  if (light == nullptr) return;
  untilNext_ -= engine::Time::deltaTime();
  if (untilNext_ > 0.0f) return;
  // Restarted rather than added to, so a long frame still makes one change. A rate of 12 waits
  // about 0.083 seconds; 0 changes every frame.
  untilNext_ = rate > 0.0f ? 1.0f / rate : 0.0f;
  // An amount of 0.5 with a random 0.4 dips by 0.2, leaving 80 percent.
  const float dip = engine::Mathf::Clamp01(amount) * static_cast<float>(engine::Random::Value());
  light->intensity = steady_ * (1.0f - dip);
}

void LightFlicker::OnDisable() {
  if (auto* light = gameObject()->GetComponent<engine::Light>()) light->intensity = steady_;
}

}  // namespace kits
