// Inverse kinematics on transform chains: a head turned toward a point and a two-bone limb
// (upper arm, lower arm, hand) bent so that the hand reaches a point. Each blends from the
// animated pose by a weight in 0..1.
#pragma once

#include "engine/math/math.hpp"

namespace engine {

class Transform;

// Turns `head` so that its forward points at `target`.
void SolveLookAt(Transform& head, Vector3 target, float weight);
// Bends the chain so that the hand reaches `target`, or points at it fully stretched when it is
// out of reach. The elbow stays on the side it was bent to.
void SolveTwoBoneIK(Transform& upper, Transform& lower, Transform& hand, Vector3 target,
                    float weight);

}  // namespace engine
