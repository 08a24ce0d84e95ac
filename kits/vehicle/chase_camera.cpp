/*
 * Keeps a camera at a set distance and height behind a target. LateUpdate eases towards the point
 * given by Place, while Snap goes there at once; both then turn the camera to the target.
 */
#include "kits/vehicle/chase_camera.hpp"

#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"

namespace kits {

using engine::Vector3;

ROBOCITY_REGISTER(ChaseCamera, t) {
  t.Field("target", &ChaseCamera::target)
      .Field("distance", &ChaseCamera::distance)
      .Field("height", &ChaseCamera::height)
      .Field("lookHeight", &ChaseCamera::lookHeight)
      .Field("followRate", &ChaseCamera::followRate)
      .Method("Snap", &ChaseCamera::Snap);
}

Vector3 ChaseCamera::Place() const {
  const engine::Transform* car = target.Get()->transform();
  // Behind the car on the level, so a car on its nose does not swing the camera under it.
  Vector3 back = Vector3::ProjectOnPlane(-car->forward(), Vector3::up());
  // A car pointing straight up or down leaves no level direction to normalise, so the world's back
  // is used.
  back = back.sqrMagnitude() > 1e-4f ? back.normalized() : Vector3::back();
  return car->position() + back * distance + Vector3::up() * height;
}

void ChaseCamera::LateUpdate() {
  if (target.Get() == nullptr) return;
  engine::Transform* car = target.Get()->transform();
  // The exponential makes the easing independent of frame length: at rate 5, a 0.02-second frame
  // closes about 9.5% of the gap, and two of them as much as one of 0.04.
  const float t = 1.0f - std::exp(-followRate * engine::Time::deltaTime());
  transform()->SetPosition(Vector3::Lerp(transform()->position(), Place(), t));
  transform()->LookAt(car->position() + Vector3::up() * lookHeight);
}

void ChaseCamera::Snap() {
  if (target.Get() == nullptr) return;
  engine::Transform* car = target.Get()->transform();
  transform()->SetPosition(Place());
  transform()->LookAt(car->position() + Vector3::up() * lookHeight);
}

}  // namespace kits
