/*
 * Places and tunes a separate light object each LateUpdate from a ray along this object's forward
 * axis. The on flag is the switch: Toggle flips it, and LateUpdate carries it over to the Light.
 * The hit distance then drives position, range and intensity together, and is kept for hitting()
 * and spot().
 */
#include "kits/effects/flashlight.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/transform.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/light.hpp"

namespace kits {

namespace {
// How far in front of the lit surface the pool's light sits.
constexpr float kStandOff = 0.5f;
}  // namespace

ROBOCITY_REGISTER(Flashlight, t) {
  t.Field("beam", &Flashlight::beam)
      .Field("on", &Flashlight::on)
      .Field("range", &Flashlight::range)
      .Field("intensity", &Flashlight::intensity)
      .Field("spotRadius", &Flashlight::spotRadius)
      .Field("widening", &Flashlight::widening)
      .Field("toggleButton", &Flashlight::toggleButton)
      .Method("Toggle", &Flashlight::Toggle);
}

// Changes only the flag; the light itself follows at the next LateUpdate.
void Flashlight::Toggle() {
  on = !on;
}

void Flashlight::Show(bool visible) {
  if (engine::GameObject* pool = beam.Get()) {
    if (auto* light = pool->GetComponent<engine::Light>()) light->SetEnabled(visible);
  }
}

// LateUpdate stops running once disabled, so the light must be put out here. The on flag is
// untouched, so enabling again brings back the former state.
void Flashlight::OnDisable() {
  Show(false);
}

void Flashlight::LateUpdate() {
  if (!toggleButton.empty() && engine::Input::GetButtonDown(toggleButton)) Toggle();
  engine::GameObject* pool = beam.Get();
  auto* light = pool != nullptr ? pool->GetComponent<engine::Light>() : nullptr;
  if (light == nullptr) return;
  light->SetEnabled(on);
  if (!on) return;

  const engine::Vector3 from = transform()->position();
  const engine::Vector3 along = transform()->forward();
  engine::RaycastHit hit;
  hitting_ = engine::Physics::Raycast(from, along, hit, range, layers,
                                      engine::QueryTriggerInteraction::Ignore);
  const float distance = hitting_ ? hit.distance : range;
  spot_ = from + along * distance;
  // The clamp keeps the light from landing behind the torch: with a surface 0.3 away it stays at
  // the torch itself.
  pool->transform()->SetPosition(from + along * std::max(0.0f, distance - kStandOff));
  // With the defaults, a surface 20 metres away gives 3 + 0.15 * 20 = 6.
  light->range = spotRadius + widening * distance;
  // Dimmer the farther it reaches; a beam lost in the distance lights little.
  const float reach = range > 0.0f ? distance / range : 1.0f;
  // With the defaults, a hit at 15 of 30 metres gives 2.5 * 0.7 = 1.75, while no hit gives 2.5 *
  // 0.4 * 0.5 = 0.5.
  light->intensity = intensity * (1.0f - 0.6f * reach) * (hitting_ ? 1.0f : 0.5f);
}

}  // namespace kits
