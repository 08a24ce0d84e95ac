/*
 * Keeps the enabled cameras in one shared list and turns world points into view, viewport and
 * screen coordinates. OnEnable and OnDisable move a camera in and out of that list, which main
 * searches for the one that draws. A point goes through worldToCameraMatrix and projectionMatrix,
 * is shifted from -1..1 to 0..1, and is last scaled to pixels.
 */
#include "engine/render/camera.hpp"

#include "engine/core/registry.hpp"
#include "engine/core/transform.hpp"

namespace engine {
namespace {

LiveList<Camera, &Camera::liveSlot>& TheList() {
  static LiveList<Camera, &Camera::liveSlot> list;
  return list;
}

}  // namespace

ROBOCITY_REGISTER(Camera, t) {
  t.Field("fieldOfView", &Camera::fieldOfView)
      .Field("nearClipPlane", &Camera::nearClipPlane)
      .Field("farClipPlane", &Camera::farClipPlane)
      .Field("backgroundColor", &Camera::backgroundColor)
      .Field("depth", &Camera::depth);
}

Camera::~Camera() {
  // Does nothing if OnDisable already took the camera out; otherwise the list would keep a pointer
  // to a destroyed object.
  TheList().Remove(this);
}
void Camera::OnEnable() {
  TheList().Add(this);
}
void Camera::OnDisable() {
  TheList().Remove(this);
}

Matrix4x4 Camera::worldToCameraMatrix() const {
  const Transform* t = transform();
  const Matrix4x4 toLocal =
      Matrix4x4::TRS(Vector3::zero(), Quaternion::Inverse(t->rotation()), Vector3::one()) *
      Matrix4x4::TRS(-t->position(), Quaternion::identity(), Vector3::one());
  // The camera looks along its own +z, so z is flipped after the move into local space: a point 5
  // units ahead gets view z -5, which WorldToViewportPoint negates back to 5.
  return Matrix4x4::Scale({1.0f, 1.0f, -1.0f}) * toLocal;
}

Matrix4x4 Camera::projectionMatrix(float aspect) const {
  // Unusable settings are replaced for this matrix only and the fields stay as set: near 0.3 with
  // far 0.1 puts the far plane at 1.3.
  const float nearPlane = nearClipPlane > 1e-4f ? nearClipPlane : 1e-4f;
  const float farPlane = farClipPlane > nearPlane ? farClipPlane : nearPlane + 1.0f;
  const float fov = Mathf::Clamp(fieldOfView, 1e-3f, 179.0f);
  return Matrix4x4::Perspective(fov, aspect > 0.0f ? aspect : 1.0f, nearPlane, farPlane);
}

Vector3 Camera::WorldToViewportPoint(Vector3 world, float aspect) const {
  const Vector3 view = worldToCameraMatrix().MultiplyPoint3x4(world);
  const Vector3 ndc = projectionMatrix(aspect).MultiplyPoint(view);
  // Behind the camera the divide by w mirrors the point; keep x and y as the projection gives
  // them and let z say which side it is on.
  return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, -view.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world, int width, int height) const {
  const float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
  const Vector3 v = WorldToViewportPoint(world, aspect);
  return {v.x * static_cast<float>(width), v.y * static_cast<float>(height), v.z};
}

Camera* Camera::main() {
  Camera* best = nullptr;
  for (Camera* camera : TheList().items()) {
    if (!camera->CompareTag("MainCamera")) continue;
    // Removal moves the last camera into the gap, so list order means nothing; equal depths go to
    // the lower instance ID to keep the choice stable.
    if (best == nullptr || camera->depth > best->depth ||
        (camera->depth == best->depth && camera->GetInstanceID() < best->GetInstanceID())) {
      best = camera;
    }
  }
  return best;
}

const std::vector<Camera*>& Camera::allCameras() {
  return TheList().items();
}

}  // namespace engine
