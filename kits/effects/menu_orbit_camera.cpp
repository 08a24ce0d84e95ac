/*
 * Circles the camera round a target by advancing one angle and rebuilding position and view from
 * it each LateUpdate. Without a target the camera and angle stay as they are.
 */
#include "kits/effects/menu_orbit_camera.hpp"

#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/math/math.hpp"

namespace kits {

using engine::Quaternion;
using engine::Vector3;

ROBOCITY_REGISTER(MenuOrbitCamera, t) {
  t.Field("target", &MenuOrbitCamera::target)
      .Field("distance", &MenuOrbitCamera::distance)
      .Field("height", &MenuOrbitCamera::height)
      .Field("lookHeight", &MenuOrbitCamera::lookHeight)
      .Field("degreesPerSecond", &MenuOrbitCamera::degreesPerSecond);
}

void MenuOrbitCamera::LateUpdate() {
  const engine::GameObject* around = target.Get();
  if (around == nullptr) return;
  // Wrapping keeps the angle small, so float precision does not wear away in a menu left open.
  angle_ = std::fmod(angle_ + degreesPerSecond * engine::Time::unscaledDeltaTime(), 360.0f);
  const Vector3 centre = around->transform()->position();
  // Built on world axes, so turning the target does not swing the camera.
  const Vector3 out = Quaternion::Euler(0.0f, angle_, 0.0f) * Vector3::back();
  transform()->SetPosition(centre + out * distance + Vector3::up() * height);
  transform()->LookAt(centre + Vector3::up() * lookHeight);
}

}  // namespace kits
