// A sphere swept along a straight line against one box, solved in closed form, internal to
// engine/. Bullet's general cast (conservative advancement over GJK) answers the same question
// for any convex pair, iterating until the gap is below a millimetre; for a box it costs far more
// than the answer needs. The box is the one Bullet collides with: its inner half extents rounded
// by its collision margin. As in Bullet's cast, a sphere that starts touching the box hits it at
// once when it moves towards it, and passes when it moves away.
#pragma once

#include <optional>

#include <LinearMath/btTransform.h>

namespace engine::detail {

struct BoxSweepHit {
  btScalar distance = 0;  // along the sweep, from its start
  btVector3 normal;       // from the box towards the sphere's centre, unit length
  btVector3 point;        // on the box's rounded surface
};

// `direction` has unit length; the sweep ends `length` along it. Nothing when the sphere never
// comes within `radius` of the box on the way.
std::optional<BoxSweepHit> SweepSphereBox(const btVector3& start, const btVector3& direction,
                                          btScalar length, btScalar radius, const btTransform& box,
                                          const btVector3& innerHalfExtents, btScalar rounding);

}  // namespace engine::detail
