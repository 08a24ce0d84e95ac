#include "kits/camera/free_look_camera.hpp"

#include <algorithm>

#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/input/input.hpp"
#include "engine/input/modal.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/render/mesh_renderer.hpp"

namespace kits {

using engine::Mathf;
using engine::Quaternion;
using engine::Vector3;

namespace {

// The layers that pull the camera in, by name or number: ["Default"] keeps it out of the walls
// while robots and cars that pass behind the followed body leave it where it is.
engine::FieldError ReadCollisionLayers(FreeLookCamera& rig, const nlohmann::json& value,
                                       engine::FieldContext&) {
  if (!value.is_array()) return "expected a list of layer names or numbers, got " + value.dump();
  engine::LayerMask mask;
  for (const nlohmann::json& layer : value) {
    const int index = layer.is_string() ? engine::LayerMask::NameToLayer(layer.get<std::string>())
                      : layer.is_number_integer() ? layer.get<int>()
                                                  : -1;
    if (index < 0 || index >= engine::LayerMask::kLayerCount) return "no layer " + layer.dump();
    mask.Add(index);
  }
  rig.collisionLayers = mask;
  return std::nullopt;
}

}  // namespace

ROBOCITY_REGISTER(FreeLookCamera, t) {
  t.Field("target", &FreeLookCamera::target)
      .Field("cam", &FreeLookCamera::cam)
      .Field("pivotOffset", &FreeLookCamera::pivotOffset)
      .Field("distance", &FreeLookCamera::distance)
      .Field("turnSpeed", &FreeLookCamera::turnSpeed)
      .Field("tiltMin", &FreeLookCamera::tiltMin)
      .Field("tiltMax", &FreeLookCamera::tiltMax)
      .Field("collisionRadius", &FreeLookCamera::collisionRadius)
      .Field("closestDistance", &FreeLookCamera::closestDistance)
      .Field("lookXAxis", &FreeLookCamera::lookXAxis)
      .Field("lookYAxis", &FreeLookCamera::lookYAxis)
      .Field("readInput", &FreeLookCamera::readInput)
      .Field("captureMouse", &FreeLookCamera::captureMouse)
      .Field("hideTargetWithin", &FreeLookCamera::hideTargetWithin)
      .FieldReader("collisionLayers", ReadCollisionLayers);
}

engine::Transform* FreeLookCamera::Camera() {
  return cam.Get() != nullptr ? cam.Get()->transform() : transform();
}

void FreeLookCamera::Awake() {
  Camera()->gameObject()->SetTag("MainCamera");
}

void FreeLookCamera::Orbit(float yawDegrees, float tiltDegrees) {
  yaw_ = std::fmod(yaw_ + yawDegrees, 360.0f);
  tilt_ = Mathf::Clamp(tilt_ + tiltDegrees, tiltMin, tiltMax);
}

void FreeLookCamera::LateUpdate() {
  if (readInput && captureMouse && engine::Time::timeScale() > 0.f && !engine::Modal::AnyUp()) {
    engine::Input::WantMouseCaptured();
  }
  if (readInput) {
    const float step = turnSpeed * engine::Time::deltaTime();
    Orbit(engine::Input::GetAxis(lookXAxis) * step, -engine::Input::GetAxis(lookYAxis) * step);
  }
  Place();
}

void FreeLookCamera::Place() {
  if (target.Get() == nullptr) {
    HideBody(nullptr, false);
    return;
  }
  const engine::Transform* followed = target.Get()->transform();
  const Vector3 pivot = followed->position() + pivotOffset;
  const Quaternion look = Quaternion::Euler(tilt_, yaw_, 0.0f);
  const Vector3 back = look * Vector3::back();
  float reach = distance;
  // The nearest wall between the pivot and the camera, the followed body itself aside.
  for (float from = 0.0f; from < reach;) {
    engine::RaycastHit hit;
    if (!engine::Physics::SphereCast(pivot + back * from, collisionRadius, back, hit, reach - from,
                                     collisionLayers, engine::QueryTriggerInteraction::Ignore)) {
      break;
    }
    // What the followed part belongs to is no wall: the body it rides (a head followed inside a
    // robot) or a collider above it in its own hierarchy (a static body moved by hand).
    const engine::Rigidbody* body = hit.collider ? hit.collider->attachedRigidbody() : nullptr;
    const engine::Transform* owner =
        body != nullptr ? body->transform() : (hit.collider ? hit.collider->transform() : nullptr);
    if (owner != nullptr && (owner == followed || followed->IsChildOf(owner))) {
      from += hit.distance + collisionRadius;
      continue;
    }
    reach = std::max(closestDistance, from + hit.distance);
    break;
  }
  engine::Transform* camera = Camera();
  camera->SetPositionAndRotation(pivot + back * reach, look);
  // A little more room to show the body again than to hide it, so it does not flicker on the
  // edge.
  if (hideTargetWithin > 0.0f) {
    if (reach < hideTargetWithin) {
      HideBody(followed, true);
    } else if (reach > hideTargetWithin + 0.3f) {
      HideBody(followed, false);
    }
  }
}

void FreeLookCamera::OnDisable() {
  HideBody(nullptr, false);
}

void FreeLookCamera::HideBody(const engine::Transform* followed, bool hide) {
  if (!hide) {
    for (const engine::Ref<engine::MeshRenderer>& renderer : hidden_) {
      if (engine::MeshRenderer* alive = renderer.Get()) alive->SetEnabled(true);
    }
    hidden_.clear();
    hiddenBody_.Reset();
    return;
  }
  // The body is what carries the followed part: its rigid body, else the part itself.
  const engine::Rigidbody* body = followed->gameObject()->GetComponentInParent<engine::Rigidbody>();
  engine::GameObject* root = body != nullptr ? body->gameObject() : followed->gameObject();
  if (hiddenBody_.Get() == root) return;
  HideBody(nullptr, false);  // a body followed before shows again
  hiddenBody_ = root;
  for (engine::MeshRenderer* renderer : root->GetComponentsInChildren<engine::MeshRenderer>()) {
    if (!renderer->enabled()) continue;
    renderer->SetEnabled(false);
    hidden_.emplace_back(renderer);
  }
}

}  // namespace kits
