/*
 * Poses transforms in place by multiplying a world-space turn onto the left of their current world
 * rotation. Both solvers clamp the weight and leave the pose alone when it is 0 or when the points
 * lie too close together to give a direction. The look-at blends the rotation, while the limb
 * blends the goal point and then solves for it in full.
 */
#include "engine/animation/animator_ik.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/transform.hpp"

namespace engine {

void SolveLookAt(Transform& head, Vector3 target, float weight) {
  weight = Mathf::Clamp01(weight);
  Vector3 toTarget = target - head.position();
  if (weight <= 0.0f || toTarget.sqrMagnitude() < 1e-8f) return;
  Quaternion current = head.rotation();
  Quaternion aimed = Quaternion::FromToRotation(head.forward(), toTarget) * current;
  head.SetRotation(Quaternion::Slerp(current, aimed, weight));
}

void SolveTwoBoneIK(Transform& upper, Transform& lower, Transform& hand, Vector3 target,
                    float weight) {
  weight = Mathf::Clamp01(weight);
  if (weight <= 0.0f) return;
  Vector3 a = upper.position();
  Vector3 b = lower.position();
  Vector3 c = hand.position();
  // With the hand at 0, the target at 10 and weight 0.25, the chain is solved for a goal at 2.5.
  Vector3 goal = Vector3::LerpUnclamped(c, target, weight);
  float upperLength = (b - a).magnitude();
  float lowerLength = (c - b).magnitude();
  if (upperLength < 1e-5f || lowerLength < 1e-5f) return;

  Vector3 toGoal = goal - a;
  float reach = toGoal.magnitude();
  if (reach < 1e-5f) return;
  Vector3 dir = toGoal / reach;
  // Keep just short of full stretch and of folding flat, where the elbow's side is undefined.
  float slack = 1e-3f * (upperLength + lowerLength);
  // Bones of 3 and 2 give a slack of 0.005 and a distance held within 1.005..4.995.
  float distance = Mathf::Clamp(reach, std::fabs(upperLength - lowerLength) + slack,
                                upperLength + lowerLength - slack);

  // The elbow bends toward where it is now, seen from the shoulder-to-goal line.
  Vector3 bend = (b - a) - dir * Vector3::Dot(b - a, dir);
  // A straight arm already in line with the goal has no sideways part, so the hand's offset is
  // tried next, then the upper bone's right axis.
  if (bend.sqrMagnitude() < 1e-10f) bend = (c - a) - dir * Vector3::Dot(c - a, dir);
  if (bend.sqrMagnitude() < 1e-10f) bend = Vector3::Cross(dir, upper.right());
  bend = bend.normalized();

  // Law of cosines for the angle at the shoulder. Lengths 3 and 4 with distance 5 give (9 + 25 -
  // 16) / 30 = 0.6, which puts the elbow 1.8 along `dir` and 2.4 along `bend`.
  float cosAngle = (upperLength * upperLength + distance * distance - lowerLength * lowerLength) /
                   (2.0f * upperLength * distance);
  float angle = std::acos(Mathf::Clamp(cosAngle, -1.0f, 1.0f));
  Vector3 elbow = a + (dir * std::cos(angle) + bend * std::sin(angle)) * upperLength;

  upper.SetRotation(Quaternion::FromToRotation(b - a, elbow - a) * upper.rotation());
  Vector3 wrist = a + dir * distance;
  // Read again because b and c were taken before the upper bone turned.
  Vector3 newElbow = lower.position();
  Vector3 newHand = hand.position();
  lower.SetRotation(Quaternion::FromToRotation(newHand - newElbow, wrist - newElbow) *
                    lower.rotation());
}

}  // namespace engine
