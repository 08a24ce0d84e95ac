// Light: a directional light (sun: shines along its object's forward axis, and brings the
// scene's ambient light with it) or a point light (effects: lights what lies within `range` of
// its object, fading to nothing at the edge). `intensity` scales `color`.
#pragma once

#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/core/field_codec.hpp"
#include "engine/render/live_list.hpp"

namespace engine {

enum class LightType { Directional, Point };

class Light : public Behaviour {
 public:
  // Ambient light of a scene with no enabled directional light.
  static constexpr Color kDefaultAmbient{0.2f, 0.2f, 0.2f, 1.0f};

  LightType type = LightType::Directional;
  Color color = Color::white();
  float intensity = 1.0f;
  float range = 10.0f;
  // Directional lights only: light that reaches every surface from all sides.
  Color ambient = kDefaultAmbient;

  ~Light() override;
  void OnEnable() override;
  void OnDisable() override;

  // Colour times intensity, what a surface facing the light receives.
  [[nodiscard]] Color radiance() const;
  // The direction the light travels (directional lights).
  [[nodiscard]] Vector3 direction() const;
  // The lights that shine now, in no particular order.
  [[nodiscard]] static const std::vector<Light*>& Live();
  // The sum of the ambient colours of the enabled directional lights, or kDefaultAmbient.
  [[nodiscard]] static Color SceneAmbient();

  LiveSlot liveSlot;
};

}  // namespace engine

ROBOCITY_ENUM_NAMES(engine::LightType, {"Directional", engine::LightType::Directional},
                    {"Point", engine::LightType::Point});
