// AnimatorController: the state machine an Animator plays, as data. Layers 0..n each hold states
// (a clip or a bare length, a speed, looping or not) and transitions between them on parameter
// conditions and exit times, with a blend duration; any-state transitions leave from wherever the
// layer is. A controller comes from a JSON file shared by every animator that names it (read once
// per file) or inline in scene data.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/animation_clip.hpp"
#include "engine/animation/animator_parameter.hpp"
#include "engine/core/field_codec.hpp"

namespace engine {

enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

// If/IfNot test a bool or a trigger (a trigger only with If); the others compare a float or an
// int with the threshold.
struct AnimatorCondition {
  std::string parameter;
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  float threshold = 0.0f;
};

struct AnimatorTransition {
  std::string to;
  // With an exit time the transition waits for the source's normalised time to reach it (in
  // every loop of a looping state when below 1); conditions must hold as well.
  bool hasExitTime = false;
  float exitTime = 1.0f;
  float duration = 0.25f;  // blend, in seconds
  float offset = 0.0f;     // normalised time the destination starts at
  // Whether an any-state transition may restart the state the layer is in.
  bool canTransitionToSelf = false;
  std::vector<AnimatorCondition> conditions;

  int toIndex = -1;  // resolved when checked
};

struct AnimatorState {
  std::string name;
  std::string clip;     // empty: a state with no pose, timed by `length`
  float length = 1.0f;  // seconds, when there is no clip
  float speed = 1.0f;
  std::string speedParameter;  // a float parameter that multiplies `speed`, when given
  bool loop = false;
  std::vector<AnimatorTransition> transitions;

  int clipIndex = -1;  // resolved when checked
};

struct AnimatorLayer {
  std::string name;
  std::string defaultState;  // empty: the first state
  float weight = 1.0f;       // layer 0 always plays at full weight
  bool ikPass = false;       // the IK callbacks run for this layer
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> anyStateTransitions;

  int defaultIndex = 0;  // resolved when checked
};

struct AnimatorController {
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimationClip> clips;
  std::vector<AnimatorLayer> layers;

  // Resolves names to indexes and checks every reference; the error text names what is wrong.
  [[nodiscard]] FieldError Check();
  [[nodiscard]] const AnimatorParameter* FindParameter(std::string_view name) const;
  [[nodiscard]] int FindState(int layer, std::string_view name) const;

  // A controller from JSON text; throws DataError naming `origin` and what was wrong.
  [[nodiscard]] static std::shared_ptr<const AnimatorController> FromJson(
      const nlohmann::json& value, const std::string& origin);
  // A controller file, read and checked once per path for the whole run; throws DataError.
  [[nodiscard]] static std::shared_ptr<const AnimatorController> Load(const std::string& path);
  // Forgets the files read so far (tests that rewrite a file).
  static void ResetClassState();

  // Class-wide state: one value, defined in this class's source file and fresh after its
  // ResetClassState().
  struct State;
  [[nodiscard]] static State& state();
};

// The "controller" field of an Animator: a file name (relative to the scene or template file
// that names it) or the controller itself as an object.
FieldError ReadControllerField(const nlohmann::json& value,
                               std::shared_ptr<const AnimatorController>& out,
                               FieldContext& context);

}  // namespace engine

ROBOCITY_ENUM_NAMES(engine::AnimatorConditionMode, {"If", engine::AnimatorConditionMode::If},
                    {"IfNot", engine::AnimatorConditionMode::IfNot},
                    {"Greater", engine::AnimatorConditionMode::Greater},
                    {"Less", engine::AnimatorConditionMode::Less},
                    {"Equals", engine::AnimatorConditionMode::Equals},
                    {"NotEqual", engine::AnimatorConditionMode::NotEqual});

ROBOCITY_RECORD(engine::AnimatorCondition, r) {
  r.Field("parameter", &engine::AnimatorCondition::parameter)
      .Field("mode", &engine::AnimatorCondition::mode)
      .Field("threshold", &engine::AnimatorCondition::threshold);
}

ROBOCITY_RECORD(engine::AnimatorTransition, r) {
  r.Field("to", &engine::AnimatorTransition::to)
      .Field("hasExitTime", &engine::AnimatorTransition::hasExitTime)
      .Field("exitTime", &engine::AnimatorTransition::exitTime)
      .Field("duration", &engine::AnimatorTransition::duration)
      .Field("offset", &engine::AnimatorTransition::offset)
      .Field("canTransitionToSelf", &engine::AnimatorTransition::canTransitionToSelf)
      .Field("conditions", &engine::AnimatorTransition::conditions);
}

ROBOCITY_RECORD(engine::AnimatorState, r) {
  r.Field("name", &engine::AnimatorState::name)
      .Field("clip", &engine::AnimatorState::clip)
      .Field("length", &engine::AnimatorState::length)
      .Field("speed", &engine::AnimatorState::speed)
      .Field("speedParameter", &engine::AnimatorState::speedParameter)
      .Field("loop", &engine::AnimatorState::loop)
      .Field("transitions", &engine::AnimatorState::transitions);
}

ROBOCITY_RECORD(engine::AnimatorLayer, r) {
  r.Field("name", &engine::AnimatorLayer::name)
      .Field("defaultState", &engine::AnimatorLayer::defaultState)
      .Field("weight", &engine::AnimatorLayer::weight)
      .Field("ikPass", &engine::AnimatorLayer::ikPass)
      .Field("states", &engine::AnimatorLayer::states)
      .Field("anyStateTransitions", &engine::AnimatorLayer::anyStateTransitions);
}

ROBOCITY_RECORD(engine::AnimatorController, r) {
  r.Field("parameters", &engine::AnimatorController::parameters)
      .Field("clips", &engine::AnimatorController::clips)
      .Field("layers", &engine::AnimatorController::layers);
}
