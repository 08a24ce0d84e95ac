// Animator: plays an AnimatorController on an object and its children. Game code sets parameters
// (float with optional damping, int, bool, trigger), reads the current state of each layer by
// name with its normalised time, and may scale playback with `speed`. Every frame, after the
// routines and before LateUpdate, each enabled animator advances its layers, takes transitions,
// calls its clips' animation events by name, writes the pose of the animated children, applies
// or hands over root motion and runs the IK pass. A parameter set by code that the controller does
// not declare is added on the spot. Time scale 0 freezes animators unless they run on unscaled
// time.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/animator_controller.hpp"
#include "engine/animation/animator_parameter.hpp"
#include "engine/core/behaviour.hpp"
#include "engine/core/field_codec.hpp"
#include "engine/core/ref.hpp"

namespace engine {

class Transform;
class AnimatorCallbacks;

// Which children play which part for IK, by path below the animator's object; a chain with a
// part missing is left alone.
struct AnimatorAvatar {
  std::string head;
  std::string leftUpperArm, leftLowerArm, leftHand;
  std::string rightUpperArm, rightLowerArm, rightHand;
};

enum class AvatarIKGoal { LeftHand, RightHand };

// A layer's state as game code reads it.
struct AnimatorStateInfo {
  std::string_view name;  // empty when there is no state (no controller, or no next state)
  // Passes through the state so far: 0.5 halfway through the first, 1 at the end of the first
  // (a non-looping state stays at or above 1 once played), 2.25 a quarter into the third.
  float normalizedTime = 0.0f;
  float length = 0.0f;  // seconds
  float speed = 1.0f;
  bool loop = false;

  [[nodiscard]] bool IsName(std::string_view stateName) const { return name == stateName; }
};

class Animator : public Behaviour {
 public:
  Animator() = default;
  Animator(const Animator& other);
  Animator& operator=(const Animator&) = delete;
  ~Animator() override;

  // Declared parameters with their start values, from scene data (the controller's own
  // parameters join them).
  std::vector<AnimatorParameter> parameters;
  float speed = 1.0f;
  bool applyRootMotion = false;
  bool unscaledTime = false;
  AnimatorAvatar avatar;

  [[nodiscard]] const std::shared_ptr<const AnimatorController>& controller() const {
    return controller_;
  }
  // Starts every layer afresh in its default state; the controller's parameters that are not
  // declared yet are added with their defaults.
  void SetController(std::shared_ptr<const AnimatorController> controller);

  void SetFloat(std::string_view name, float value);
  // Moves the float toward `value` as a critically damped spring that takes about `dampTime`
  // seconds; call it every frame with that frame's time.
  void SetFloat(std::string_view name, float value, float dampTime, float deltaTime);
  [[nodiscard]] float GetFloat(std::string_view name) const;
  void SetInteger(std::string_view name, int value);
  [[nodiscard]] int GetInteger(std::string_view name) const;
  void SetBool(std::string_view name, bool value);
  [[nodiscard]] bool GetBool(std::string_view name) const;
  // A trigger stays set until a transition consumes it or ResetTrigger clears it.
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  [[nodiscard]] bool IsTriggerSet(std::string_view name) const;
  [[nodiscard]] bool HasParameter(std::string_view name) const;
  [[nodiscard]] const AnimatorParameter* FindParameter(std::string_view name) const;

  [[nodiscard]] int layerCount() const;
  [[nodiscard]] std::string_view GetLayerName(int layer) const;
  [[nodiscard]] int GetLayerIndex(std::string_view name) const;
  [[nodiscard]] float GetLayerWeight(int layer) const;
  void SetLayerWeight(int layer, float weight);
  // During a transition the current state is the one being left and the next one the one
  // being entered. A layer out of range reads as no state.
  [[nodiscard]] AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
  [[nodiscard]] AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
  [[nodiscard]] bool IsInTransition(int layer) const;
  // Jumps to a state at once (no blend); an unknown state is an error line.
  void Play(std::string_view stateName, int layer = 0, float normalizedTime = 0.0f);

  // Root motion of the last step: displacement in world space, turn in the object's own axes.
  [[nodiscard]] Vector3 deltaPosition() const { return deltaPosition_; }
  [[nodiscard]] Quaternion deltaRotation() const { return deltaRotation_; }

  // IK goals, set from OnAnimatorIK; weights go back to 0 before each IK pass.
  void SetLookAtPosition(Vector3 position);
  void SetLookAtWeight(float weight);
  void SetIKPosition(AvatarIKGoal goal, Vector3 position);
  void SetIKPositionWeight(AvatarIKGoal goal, float weight);
  void SetIKRotation(AvatarIKGoal goal, Quaternion rotation);
  void SetIKRotationWeight(AvatarIKGoal goal, float weight);

  // Finds the animated children again (after children were added or replaced).
  void Rebind();
  // One step of `deltaTime` seconds (already scaled): what the frame loop does for every
  // enabled animator, open for tests and benchmarks.
  void Evaluate(float deltaTime);
  // The frame loop's animator step.
  static void StepAll();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  struct LayerRun {
    int current = -1;
    float currentTime = 0.0f;   // normalised, counting passes
    float currentPrev = 0.0f;   // before this step, for events and root motion
    bool currentFresh = false;  // entered since the last step: keeps its entry mark
    int next = -1;              // destination of the transition in progress
    float nextTime = 0.0f;
    float nextPrev = 0.0f;
    bool nextFresh = false;
    float blendElapsed = 0.0f;
    float blendDuration = 0.0f;
    float weight = 1.0f;
  };
  struct Binding {
    std::string path;
    Ref<Transform> target;
  };
  struct Pose {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
    unsigned mask = 0;
  };
  struct IKGoal {
    Vector3 position;
    Quaternion rotation;
    float positionWeight = 0.0f;
    float rotationWeight = 0.0f;
  };

  AnimatorParameter& Parameter(std::string_view name, AnimatorParameterType type);
  void ResetLayers();
  void EnterState(LayerRun& run, int state, float normalizedTime);
  [[nodiscard]] const AnimatorState* StateOf(int layer, int state) const;
  [[nodiscard]] float StateLength(const AnimatorState& state) const;
  [[nodiscard]] float StateSpeed(const AnimatorState& state) const;
  [[nodiscard]] bool ConditionsHold(const AnimatorTransition& t) const;
  void ConsumeTriggers(const AnimatorTransition& t);
  [[nodiscard]] bool ExitTimeReached(const AnimatorState& state, const AnimatorTransition& t,
                                     const LayerRun& run) const;
  void StepLayer(int layer, float deltaTime);
  void FireEvents(const AnimatorState& state, float from, float to);
  void SampleState(const AnimatorState& state, float normalizedTime, float weight);
  void WritePose();
  void RootMotion(float blend);
  void RunIK();

  std::shared_ptr<const AnimatorController> controller_;
  std::vector<LayerRun> layers_;
  std::vector<Binding> bindings_;
  std::vector<std::vector<int>> trackBindings_;  // per clip, per track: index into bindings_
  std::vector<Pose> pose_;
  bool bound_ = false;
  Vector3 deltaPosition_;
  Quaternion deltaRotation_;
  Vector3 lookAtPosition_;
  float lookAtWeight_ = 0.0f;
  IKGoal goals_[2];
  struct Callback {
    Ref<Behaviour> owner;
    AnimatorCallbacks* cb = nullptr;
  };
  std::vector<Callback> callbacks_;
  struct IKRestore {
    Ref<Transform> bone;
    Quaternion rotation;
  };
  std::vector<IKRestore> ikRestore_;
};

}  // namespace engine

ROBOCITY_ENUM_NAMES(engine::AvatarIKGoal, {"LeftHand", engine::AvatarIKGoal::LeftHand},
                    {"RightHand", engine::AvatarIKGoal::RightHand});

ROBOCITY_RECORD(engine::AnimatorAvatar, r) {
  r.Field("head", &engine::AnimatorAvatar::head)
      .Field("leftUpperArm", &engine::AnimatorAvatar::leftUpperArm)
      .Field("leftLowerArm", &engine::AnimatorAvatar::leftLowerArm)
      .Field("leftHand", &engine::AnimatorAvatar::leftHand)
      .Field("rightUpperArm", &engine::AnimatorAvatar::rightUpperArm)
      .Field("rightLowerArm", &engine::AnimatorAvatar::rightLowerArm)
      .Field("rightHand", &engine::AnimatorAvatar::rightHand);
}
