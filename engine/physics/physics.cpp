/*
 * Passes static settings and queries on to the one physics world that ThePhysics() returns, so no
 * state is kept here. The query wrappers differ in the outputs they hand over: a slot for the
 * nearest hit, a list to fill, or neither when a yes or no is enough. The accessors of a hit reach
 * its body, transform and object through the collider it recorded.
 */
#include "engine/physics/physics.hpp"

#include "engine/core/game_object.hpp"
#include "engine/physics/physics_world.hpp"

namespace engine {

using detail::ThePhysics;

// A default-made hit has no collider, so this accessor and the two below give null instead of
// following a null pointer.
Rigidbody* RaycastHit::rigidbody() const {
  return collider ? collider->attachedRigidbody() : nullptr;
}
Transform* RaycastHit::transform() const {
  return collider ? collider->transform() : nullptr;
}
GameObject* RaycastHit::gameObject() const {
  return collider ? collider->gameObject() : nullptr;
}

Vector3 Physics::gravity() {
  return ThePhysics().gravity();
}
void Physics::SetGravity(Vector3 gravity) {
  ThePhysics().SetGravity(gravity);
}
bool Physics::queriesHitTriggers() {
  return ThePhysics().queriesHitTriggers;
}
void Physics::SetQueriesHitTriggers(bool hit) {
  ThePhysics().queriesHitTriggers = hit;
}

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
  ThePhysics().IgnoreLayers(layer1, layer2, ignore);
}
bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
  return ThePhysics().LayersIgnored(layer1, layer2);
}
void Physics::IgnoreCollision(Collider* a, Collider* b, bool ignore) {
  ThePhysics().IgnorePair(a, b, ignore);
}
bool Physics::GetIgnoreCollision(const Collider* a, const Collider* b) {
  return ThePhysics().PairIgnored(a, b);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                      LayerMask layers, QueryTriggerInteraction triggers) {
  // The last two arguments are the outputs: the nearest hit goes to `hit`, and no list is
  // gathered. On a miss `hit` keeps its old contents.
  return ThePhysics().Raycast(origin, direction, maxDistance, layers, triggers, &hit, nullptr);
}
bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, LayerMask layers,
                      QueryTriggerInteraction triggers) {
  return ThePhysics().Raycast(origin, direction, maxDistance, layers, triggers, nullptr, nullptr);
}
std::vector<RaycastHit> Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                            LayerMask layers, QueryTriggerInteraction triggers) {
  std::vector<RaycastHit> hits;
  // Passing a list makes the query gather hits behind the nearest one as well; on a miss the list
  // stays empty.
  ThePhysics().Raycast(origin, direction, maxDistance, layers, triggers, nullptr, &hits);
  return hits;
}
bool Physics::SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit,
                         float maxDistance, LayerMask layers, QueryTriggerInteraction triggers) {
  return ThePhysics().SphereCast(origin, radius, direction, maxDistance, layers, triggers, hit);
}
std::vector<Collider*> Physics::OverlapSphere(Vector3 position, float radius, LayerMask layers,
                                              QueryTriggerInteraction triggers, OverlapEach each) {
  std::vector<Collider*> found;
  ThePhysics().Overlap(position, radius, layers, triggers, each, &found);
  return found;
}
bool Physics::CheckSphere(Vector3 position, float radius, LayerMask layers,
                          QueryTriggerInteraction triggers) {
  // With no list to fill, Overlap answers from what it found, so the OverlapEach value makes no
  // difference here.
  return ThePhysics().Overlap(position, radius, layers, triggers, OverlapEach::Collider, nullptr);
}

void Physics::SyncTransforms() {
  // Syncs even if a query already did so in this frame.
  ThePhysics().SyncScene();
}
void Physics::ResetClassState() {
  ThePhysics().ResetSettings();
}

}  // namespace engine
