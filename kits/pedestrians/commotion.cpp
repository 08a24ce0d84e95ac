/*
 * Keeps one process-wide list of noises, each with an end on the game clock. Raise and Current
 * erase ended entries, while Near skips them and leaves the list untouched. Near's result points
 * into that list, so use it before the next Raise or Current.
 */
#include "kits/pedestrians/commotion.hpp"

#include <algorithm>

#include "engine/core/time.hpp"

namespace kits {
namespace {

void DropEnded() {
  const double now = engine::Time::time();
  std::erase_if(Commotion::state.disturbances,
                [now](const Disturbance& d) { return d.until <= now; });
}

}  // namespace

Commotion::State Commotion::state;

void Commotion::Raise(engine::Vector3 position, float radius, float seconds) {
  // Written as negations so that NaN is turned away too.
  if (!(radius > 0.0f) || !(seconds > 0.0f)) return;
  DropEnded();
  Commotion::state.disturbances.push_back({position, radius, engine::Time::time() + seconds});
}

const Disturbance* Commotion::Near(engine::Vector3 position) {
  const double now = engine::Time::time();
  const Disturbance* nearest = nullptr;
  float best = 0.0f;
  for (const Disturbance& d : Commotion::state.disturbances) {
    if (d.until <= now) continue;
    const float distance = engine::Vector3::Distance(d.position, position);
    // A listener exactly on the rim still hears it.
    if (distance > d.radius) continue;
    if (nearest == nullptr || distance < best) {
      nearest = &d;
      best = distance;
    }
  }
  return nearest;
}

const std::vector<Disturbance>& Commotion::Current() {
  DropEnded();
  return Commotion::state.disturbances;
}

}  // namespace kits
