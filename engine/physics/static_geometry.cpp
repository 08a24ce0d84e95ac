/*
 * Gathers scenery by having each accepted collider append its triangles to one shared pair of
 * vertex and index lists, with a Part marking its range.
 */
#include "engine/physics/static_geometry.hpp"

#include "engine/core/game_object.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/rigidbody.hpp"

namespace engine {

StaticGeometry CollectStaticGeometry(LayerMask layers,
                                     const std::function<bool(const Collider&)>& leaveOut) {
  StaticGeometry geometry;
  for (Collider* c : Object::FindObjectsOfType<Collider>()) {
    if (!c->enabled() || c->isTrigger || !layers.Contains(c->gameObject()->layer())) continue;
    if (c->GetComponentInParent<Rigidbody>() != nullptr) continue;
    // Asked last, so it sees only colliders that passed the other tests; calling an empty
    // std::function would throw.
    if (leaveOut && leaveOut(*c)) continue;
    StaticGeometry::Part part;
    part.layer = c->gameObject()->layer();
    // Taken before appending: with 36 indices present, the part starts at triangle 12.
    part.firstTriangle = geometry.triangleCount();
    c->AppendTriangles(geometry.vertices, geometry.indices);
    part.triangleCount = geometry.triangleCount() - part.firstTriangle;
    geometry.parts.push_back(part);
  }
  return geometry;
}

}  // namespace engine
