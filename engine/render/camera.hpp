// Camera: a perspective view from its object along the object's forward axis (+z), up along its
// up axis. The enabled camera tagged "MainCamera" is the one the window draws; a scene without
// one draws only its background. Screen and viewport points have (0, 0) at the bottom left.
#pragma once

#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/math/matrix4x4.hpp"
#include "engine/render/live_list.hpp"

namespace engine {

class Camera : public Behaviour {
 public:
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
  // Among several cameras tagged "MainCamera" the one with the highest depth draws.
  float depth = 0.0f;

  ~Camera() override;
  void OnEnable() override;
  void OnDisable() override;

  // World to view space; view space looks down -z as OpenGL expects.
  [[nodiscard]] Matrix4x4 worldToCameraMatrix() const;
  // `aspect` is width over height of the picture drawn.
  [[nodiscard]] Matrix4x4 projectionMatrix(float aspect) const;
  // x and y from 0 to 1 across the view, z the distance in front of the camera (negative
  // behind it).
  [[nodiscard]] Vector3 WorldToViewportPoint(Vector3 world, float aspect) const;
  [[nodiscard]] Vector3 WorldToScreenPoint(Vector3 world, int width, int height) const;

  // The camera that draws: enabled, tagged "MainCamera", highest depth; null when none.
  [[nodiscard]] static Camera* main();
  [[nodiscard]] static const std::vector<Camera*>& allCameras();

  LiveSlot liveSlot;
};

}  // namespace engine
