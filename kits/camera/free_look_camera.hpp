// FreeLookCamera: a third-person camera rig. It follows `target` (its pivot `pivotOffset` above
// the target), orbits it by the look axes (the aim stick or the mouse: "Mouse X" turns, "Mouse Y"
// tilts within `tiltMin`..`tiltMax`) and stands `distance` behind the pivot, looking along the
// orbit. A sphere of `collisionRadius` swept from the pivot out to the camera pulls the camera in
// front of any collider of `collisionLayers` in between, so it never ends up inside a wall; pulled
// in closer than `hideTargetWithin`, it hides the followed body's meshes instead of showing their
// insides. The camera it places (`cam`, else this object) is tagged "MainCamera".
#pragma once

#include <string>
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/core/layer_mask.hpp"
#include "engine/core/ref.hpp"
#include "engine/math/math.hpp"

namespace engine {
class GameObject;
class MeshRenderer;
class Transform;
}  // namespace engine

namespace kits {

class FreeLookCamera : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> target;
  engine::Ref<engine::GameObject> cam;
  engine::Vector3 pivotOffset{0.0f, 1.6f, 0.0f};
  float distance = 4.0f;
  float turnSpeed = 90.0f;  // degrees per second at full stick
  float tiltMin = -45.0f;
  float tiltMax = 75.0f;
  float collisionRadius = 0.25f;
  float closestDistance = 0.3f;
  // What the camera keeps clear of (the player's own layer is best left out).
  engine::LayerMask collisionLayers{0xffffffffu & ~(1u << 2)};
  // 0: the followed body always shows.
  float hideTargetWithin = 0.0f;
  std::string lookXAxis = "Mouse X";
  std::string lookYAxis = "Mouse Y";
  bool readInput = true;
  // The mouse looks round: the window holds it while the game runs (no pause, no panel up).
  bool captureMouse = false;

  // Turns the orbit by these angles (degrees) now.
  void Orbit(float yawDegrees, float tiltDegrees);
  [[nodiscard]] float yaw() const { return yaw_; }
  [[nodiscard]] float tilt() const { return tilt_; }

  void Awake() override;
  void LateUpdate() override;
  void OnDisable() override;
  // Places the camera for the present target and orbit.
  void Place();

 private:
  [[nodiscard]] engine::Transform* Camera();
  // Hides the meshes of the body `followed` belongs to, or shows again what it hid.
  void HideBody(const engine::Transform* followed, bool hide);
  float yaw_ = 0.0f;
  float tilt_ = 15.0f;
  engine::Ref<engine::GameObject> hiddenBody_;
  std::vector<engine::Ref<engine::MeshRenderer>> hidden_;
};

}  // namespace kits
