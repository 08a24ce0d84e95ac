// AnimatorCallbacks: what a behaviour on an animator's object implements to take the animation's
// root motion itself or to set inverse-kinematics goals. The animator looks for such behaviours
// on its own object when it first steps after being enabled (and on Rebind), so one added later
// takes part after the next Rebind.
#pragma once

#include "engine/math/math.hpp"

namespace engine {

class Animator;

class AnimatorCallbacks {
 public:
  virtual ~AnimatorCallbacks() = default;
  // With root motion on: the frame's displacement (world space) and turn (in the object's own
  // axes). When some behaviour takes it, the animator does not move the object itself.
  virtual void OnAnimatorMove(Animator& animator, Vector3 deltaPosition, Quaternion deltaRotation) {
  }
  // Once per frame for each layer whose controller asks for an IK pass, after the pose is set:
  // set look-at and hand goals on `animator` here.
  virtual void OnAnimatorIK(Animator& animator, int layerIndex) {}
  // Whether OnAnimatorMove is overridden (a behaviour that only does IK leaves root motion to
  // the animator).
  [[nodiscard]] virtual bool takesRootMotion() const { return false; }
};

}  // namespace engine
