// Physics: the world's settings and queries. The simulation steps once after every FixedUpdate
// step (0.02 s of game time; none while the time scale is 0) and then calls the contact and
// trigger callbacks of what it found. Layers: two objects collide unless their layers were told
// to ignore each other; two colliders can be told so one by one.
//
// Queries see the world as the last physics step left it, with the transforms of static
// colliders and kinematic bodies as they stood at the first query of this frame or fixed step;
// SyncTransforms makes later moves count at once.
#pragma once

#include <limits>
#include <vector>

#include "engine/core/layer_mask.hpp"
#include "engine/math/math.hpp"
#include "engine/physics/physics_types.hpp"

namespace engine {

class Collider;

// Whether OverlapSphere returns every collider it touches or one collider per object (the body's
// object for the colliders of a Rigidbody).
enum class OverlapEach { Collider, Object };

class Physics {
 public:
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();
  // Every layer but "Ignore Raycast" (2).
  static constexpr LayerMask kDefaultRaycastLayers{~(1u << 2)};
  static constexpr LayerMask kAllLayers{0xffffffffu};

  [[nodiscard]] static Vector3 gravity();
  static void SetGravity(Vector3 gravity);
  // Whether queries hit triggers when they do not say (true at start).
  [[nodiscard]] static bool queriesHitTriggers();
  static void SetQueriesHitTriggers(bool hit);

  static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
  [[nodiscard]] static bool GetIgnoreLayerCollision(int layer1, int layer2);
  static void IgnoreCollision(Collider* a, Collider* b, bool ignore = true);
  [[nodiscard]] static bool GetIgnoreCollision(const Collider* a, const Collider* b);

  // Nearest hit along the ray within `maxDistance`; `direction` need not be of unit length.
  static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit,
                      float maxDistance = kInfinity, LayerMask layers = kDefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = kInfinity,
                      LayerMask layers = kDefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // Every hit along the ray, nearest first.
  [[nodiscard]] static std::vector<RaycastHit> RaycastAll(
      Vector3 origin, Vector3 direction, float maxDistance = kInfinity,
      LayerMask layers = kDefaultRaycastLayers,
      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // A sphere of `radius` swept from `origin`; colliders it overlaps at the start are not hit.
  static bool SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit,
                         float maxDistance = kInfinity, LayerMask layers = kDefaultRaycastLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // Colliders that touch the sphere, each once, in no particular order.
  [[nodiscard]] static std::vector<Collider*> OverlapSphere(
      Vector3 position, float radius, LayerMask layers = kAllLayers,
      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal,
      OverlapEach each = OverlapEach::Collider);
  // Whether any collider touches the sphere.
  [[nodiscard]] static bool CheckSphere(
      Vector3 position, float radius, LayerMask layers = kAllLayers,
      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

  // Moves the physics side of static colliders and kinematic bodies to their transforms now.
  static void SyncTransforms();
  // Back to the start-up settings (gravity, layer matrix, ignored pairs, trigger queries).
  static void ResetClassState();
};

}  // namespace engine
