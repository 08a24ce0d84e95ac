/*
 * Keeps the enabled lights in one shared list and works out the colours the scene is lit with.
 * OnEnable and OnDisable maintain the list, the destructor removes a light still in it, and
 * SceneAmbient reads it afresh on each call.
 */
#include "engine/render/light.hpp"

#include "engine/core/registry.hpp"
#include "engine/core/transform.hpp"

namespace engine {
namespace {

LiveList<Light, &Light::liveSlot>& TheList() {
  static LiveList<Light, &Light::liveSlot> list;
  return list;
}

}  // namespace

ROBOCITY_REGISTER(Light, t) {
  t.Field("type", &Light::type)
      .Field("color", &Light::color)
      .Field("intensity", &Light::intensity)
      .Field("range", &Light::range)
      .Field("ambient", &Light::ambient);
}

Light::~Light() {
  TheList().Remove(this);
}
void Light::OnEnable() {
  TheList().Add(this);
}
void Light::OnDisable() {
  TheList().Remove(this);
}

Color Light::radiance() const {
  // A negative intensity counts as 0, so a light cannot take brightness away.
  const float i = intensity < 0.0f ? 0.0f : intensity;
  return {color.r * i, color.g * i, color.b * i, 1.0f};
}

Vector3 Light::direction() const {
  return transform()->forward();
}

const std::vector<Light*>& Light::Live() {
  return TheList().items();
}

// Two suns with ambient 0.2 give 0.4; the sum is neither clamped nor scaled by intensity. The
// flag, not the colour, decides on the default, so a single sun with black ambient really gives
// black.
Color Light::SceneAmbient() {
  Color sum(0.0f, 0.0f, 0.0f, 1.0f);
  bool any = false;
  for (const Light* light : Live()) {
    if (light->type != LightType::Directional) continue;
    sum = {sum.r + light->ambient.r, sum.g + light->ambient.g, sum.b + light->ambient.b, 1.0f};
    any = true;
  }
  return any ? sum : kDefaultAmbient;
}

}  // namespace engine
