/*
 * Plays layered animation states once a frame and writes the result onto an object's children.
 * StepAll walks a shared list, filled by OnEnable and emptied by OnDisable and the destructor, and
 * hands each active entry to Evaluate. Evaluate advances the layers, fires events, samples clips
 * into pose_ while choosing transitions, then writes the pose, moves the object and runs IK. That
 * order matters: events and exit tests need the advanced times, and IK bends bones the pose has
 * already placed. LayerRun carries the progress these phases share, and bound_ tells whether the
 * lookup of children is still current.
 */
#include "engine/animation/animator.hpp"

#include <algorithm>
#include <cmath>

#include "engine/animation/animator_callbacks.hpp"
#include "engine/animation/animator_ik.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/platform/log.hpp"

namespace engine {

ROBOCITY_REGISTER(Animator, t) {
  t.Field("parameters", &Animator::parameters)
      .Field("speed", &Animator::speed)
      .Field("applyRootMotion", &Animator::applyRootMotion)
      .Field("unscaledTime", &Animator::unscaledTime)
      .Field("avatar", &Animator::avatar)
      .FieldReader("controller",
                   [](Animator& a, const nlohmann::json& value, FieldContext& context) {
                     // Read into a local first, so that a failed read returns its error with the
                     // animator's present controller untouched.
                     std::shared_ptr<const AnimatorController> controller;
                     if (auto error = ReadControllerField(value, controller, context)) {
                       return error;
                     }
                     // Goes through SetController because a new controller also needs its
                     // parameters merged, its layers reset and its tracks bound again.
                     a.SetController(std::move(controller));
                     return FieldError();
                   });
}

namespace {

// Bits of Pose::mask. A set bit means that channel already holds a value this step and may be
// blended onto.
constexpr unsigned kPosition = 1u, kRotation = 2u, kScale = 4u;
// A state just entered plays its events at its start time on its first step.
constexpr float kEntry = 1e-6f;

// Animators the frame loop steps: those enabled on active objects.
struct LiveAnimators {
  // Raw pointers that own nothing; the destructor unlists the animator, so no entry outlives its
  // object.
  std::vector<Animator*> list;
  // True while StepAll runs through the list. Entries are then nulled instead of erased, which
  // keeps its indexes in place.
  bool walking = false;
  // Set once the frame hook has been added. A second hook would step all animators twice a frame.
  bool hooked = false;
};

// A function-local static is built on first use, so it does not depend on the order in which
// globals are initialised.
LiveAnimators& Live() {
  static LiveAnimators live;
  return live;
}

// Harmless when the animator is not listed, as when the destructor runs after OnDisable has
// already removed it.
void Unlist(Animator* animator) {
  LiveAnimators& live = Live();
  auto it = std::find(live.list.begin(), live.list.end(), animator);
  if (it == live.list.end()) return;
  // Erasing here would shift a later animator into a slot the walk has passed, and it would miss
  // its step. StepAll sweeps out the nulls when it is done.
  if (live.walking) {
    *it = nullptr;
  } else {
    live.list.erase(it);
  }
}

// Normalised time summed frame by frame drifts by rounding; a pass that ends within that drift of
// a whole number ends exactly there, so a clip of n frames ends on its n-th frame.
float SnapToPass(float normalizedTime) {
  // For example 0.999995 lies 0.000005 from 1 and becomes 1, while 0.9999 is left as it is.
  float whole = std::round(normalizedTime);
  return std::fabs(normalizedTime - whole) < 1e-5f ? whole : normalizedTime;
}

float ClipTime(float normalizedTime, bool loop, float length) {
  // On a 2 second clip, 2.25 gives 0.25 * 2 = 0.5 seconds. A whole number gives 0, so a looping
  // clip shows its first frame there and not its last.
  if (loop) return (normalizedTime - std::floor(normalizedTime)) * length;
  // Past its end a state that does not loop holds the clip's last moment.
  return Mathf::Clamp01(normalizedTime) * length;
}

// Root track position and rotation at a time in seconds.
Vector3 RootPosition(const TransformTrack& t, float time) {
  return SampleVector(t.position, time);
}

// Calls a registered method with an event's argument, converting a number where the method
// takes the other kind.
bool CallWithArgument(Component& c, const MethodEntry& method, const MethodArg& argument) {
  ArgKind given = KindOf(argument);
  // A method without a parameter accepts an event with any argument and drops it.
  if (method.arg == ArgKind::None) {
    method.call(c, MethodArg{});
  } else if (method.arg == given) {
    method.call(c, argument);
  } else if (given == ArgKind::None) {
    // The event has no argument but the method wants one, so it gets the zero value of its own
    // kind.
    switch (method.arg) {
      case ArgKind::Int:
        method.call(c, MethodArg{0});
        break;
      case ArgKind::Float:
        method.call(c, MethodArg{0.0f});
        break;
      case ArgKind::String:
        method.call(c, MethodArg{std::string()});
        break;
      case ArgKind::Bool:
        method.call(c, MethodArg{false});
        break;
      case ArgKind::None:
        break;
    }
  } else if (method.arg == ArgKind::Float && given == ArgKind::Int) {
    // Int widens to float. The reverse, a float for an int method, is refused below.
    method.call(c, MethodArg{static_cast<float>(std::get<int>(argument))});
  } else {
    // Nothing was called. FireEvents turns this into an error line.
    return false;
  }
  return true;
}

}  // namespace

// Copies the settings and shares the controller, but not the bindings, callbacks or IK records,
// which refer to the other animator's objects. Playback starts afresh, and the copy is not stepped
// until its own OnEnable lists it.
Animator::Animator(const Animator& other)
    : Behaviour(other),
      parameters(other.parameters),
      speed(other.speed),
      applyRootMotion(other.applyRootMotion),
      unscaledTime(other.unscaledTime),
      avatar(other.avatar),
      controller_(other.controller_) {
  ResetLayers();
}

Animator::~Animator() {
  Unlist(this);
}

void Animator::Awake() {
  // Adds whatever controller parameters are not present yet. Passing the member to itself works
  // because the argument is taken by value, and values already set are kept.
  SetController(controller_);
}

void Animator::OnEnable() {
  LiveAnimators& live = Live();
  if (!live.hooked) {
    live.hooked = true;
    // The hook calls a static method and captures no animator, so it stays valid after the one
    // that installed it is gone.
    Engine::AddPhaseHook(FramePhase::AnimatorStep, [] { Animator::StepAll(); });
  }
  // Guards against a duplicate, which would be stepped twice a frame. If StepAll is running, an
  // animator added now waits for the next frame, because the walk fixed its count at the start.
  if (std::find(live.list.begin(), live.list.end(), this) == live.list.end()) {
    live.list.push_back(this);
  }
  // Shown again, an animator starts over from its default states, as it did when first shown.
  ResetLayers();
  // Children may have changed while the animator was off, so the next Evaluate looks them up
  // again. Parameters keep their values.
  bound_ = false;
}

void Animator::OnDisable() {
  Unlist(this);
}

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
  controller_ = std::move(controller);
  if (controller_) {
    for (const AnimatorParameter& p : controller_->parameters) {
      // A parameter that exists already wins over the controller's default, and those left from an
      // earlier controller stay.
      if (FindParameter(p.name) == nullptr) parameters.push_back(p);
    }
  }
  ResetLayers();
  // trackBindings_ is indexed by the clips and tracks of the controller it was built from, so it
  // cannot serve another one.
  bound_ = false;
}

// ---- Parameters ----

const AnimatorParameter* Animator::FindParameter(std::string_view name) const {
  // The first match wins. The pointer goes stale when a parameter is added, since the vector may
  // move its elements.
  for (const AnimatorParameter& p : parameters) {
    if (p.name == name) return &p;
  }
  return nullptr;
}

bool Animator::HasParameter(std::string_view name) const {
  return FindParameter(name) != nullptr;
}

// `type` matters only when the parameter is added. SetFloat on an existing Int, for instance,
// writes its floatValue and leaves its type and intValue alone. Use the reference before anything
// else can add a parameter.
AnimatorParameter& Animator::Parameter(std::string_view name, AnimatorParameterType type) {
  if (const AnimatorParameter* found = FindParameter(name)) {
    return const_cast<AnimatorParameter&>(*found);
  }
  AnimatorParameter added;
  added.name = std::string(name);
  added.type = type;
  parameters.push_back(std::move(added));
  return parameters.back();
}

void Animator::SetFloat(std::string_view name, float value) {
  AnimatorParameter& p = Parameter(name, AnimatorParameterType::Float);
  p.floatValue = value;
  // Forgets the spring's speed, so that a later damped call starts from rest and not with old
  // momentum.
  p.dampVelocity = 0.0f;
}

void Animator::SetFloat(std::string_view name, float value, float dampTime, float deltaTime) {
  AnimatorParameter& p = Parameter(name, AnimatorParameterType::Float);
  // Written as a negated test so that NaN also ends up here and never reaches the division below.
  if (!(dampTime > 0.0f)) {
    p.floatValue = value;
    p.dampVelocity = 0.0f;
    return;
  }
  // No time has passed, so both the value and the spring's speed stay as they are.
  if (!(deltaTime > 0.0f)) return;
  // Critically damped spring (the usual smooth-damp approximation).
  float omega = 2.0f / dampTime;
  // From 0 toward 1 with dampTime 0.2 and deltaTime 0.1: omega is 10, x is 1 and decay is 1 /
  // 2.715, about 0.368. Then change and temp are both -1, the velocity becomes 3.68 and the value
  // 1 - 2 * 0.368, about 0.26.
  float x = omega * deltaTime;
  float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = p.floatValue - value;
  float temp = (p.dampVelocity + omega * change) * deltaTime;
  p.dampVelocity = (p.dampVelocity - omega * temp) * decay;
  p.floatValue = value + (change + temp) * decay;
}

float Animator::GetFloat(std::string_view name) const {
  const AnimatorParameter* p = FindParameter(name);
  // Reads floatValue whatever the type, so an Int parameter does not give its integer here. An
  // unknown name reads as 0 and is not added.
  return p != nullptr ? p->floatValue : 0.0f;
}

void Animator::SetInteger(std::string_view name, int value) {
  Parameter(name, AnimatorParameterType::Int).intValue = value;
}

int Animator::GetInteger(std::string_view name) const {
  const AnimatorParameter* p = FindParameter(name);
  return p != nullptr ? p->intValue : 0;
}

void Animator::SetBool(std::string_view name, bool value) {
  Parameter(name, AnimatorParameterType::Bool).boolValue = value;
}

bool Animator::GetBool(std::string_view name) const {
  const AnimatorParameter* p = FindParameter(name);
  return p != nullptr && p->boolValue;
}

void Animator::SetTrigger(std::string_view name) {
  // Triggers share boolValue with Bool parameters; the type is what lets ConsumeTriggers tell them
  // apart.
  Parameter(name, AnimatorParameterType::Trigger).boolValue = true;
}

void Animator::ResetTrigger(std::string_view name) {
  Parameter(name, AnimatorParameterType::Trigger).boolValue = false;
}

bool Animator::IsTriggerSet(std::string_view name) const {
  const AnimatorParameter* p = FindParameter(name);
  return p != nullptr && p->type == AnimatorParameterType::Trigger && p->boolValue;
}

// ---- Layers and states ----

int Animator::layerCount() const {
  return controller_ ? static_cast<int>(controller_->layers.size()) : 0;
}

std::string_view Animator::GetLayerName(int layer) const {
  if (layer < 0 || layer >= layerCount()) return {};
  return controller_->layers[static_cast<std::size_t>(layer)].name;
}

int Animator::GetLayerIndex(std::string_view name) const {
  for (int i = 0; i < layerCount(); ++i) {
    if (GetLayerName(i) == name) return i;
  }
  return -1;
}

float Animator::GetLayerWeight(int layer) const {
  if (layer < 0 || layer >= static_cast<int>(layers_.size())) return 0.0f;
  // The base layer counts as 1 whatever weight is stored, in agreement with Evaluate.
  return layer == 0 ? 1.0f : layers_[static_cast<std::size_t>(layer)].weight;
}

void Animator::SetLayerWeight(int layer, float weight) {
  // The base layer's weight is fixed, so a request for layer 0 is ignored like one for a layer out
  // of range.
  if (layer <= 0 || layer >= static_cast<int>(layers_.size())) return;
  layers_[static_cast<std::size_t>(layer)].weight = Mathf::Clamp01(weight);
}

// Throws away all progress, blends in course and weights set by code, and takes weights and
// default states from the controller. Without a controller no layers are left, which Evaluate
// takes as nothing to do.
void Animator::ResetLayers() {
  layers_.clear();
  if (!controller_) return;
  layers_.resize(controller_->layers.size());
  for (std::size_t i = 0; i < layers_.size(); ++i) {
    layers_[i].weight = controller_->layers[i].weight;
    EnterState(layers_[i], controller_->layers[i].defaultIndex, 0.0f);
  }
}

void Animator::EnterState(LayerRun& run, int state, float normalizedTime) {
  run.current = state;
  run.currentTime = normalizedTime;
  // Events fire in the window from previous to current time with its lower end left out. Entering
  // at 0 puts that end at -0.000001, so an event at 0 still falls inside.
  run.currentPrev = normalizedTime - kEntry;
  run.currentFresh = true;
  // Also drops a transition in progress, so a jump never leaves a half-finished blend behind.
  run.next = -1;
  run.blendElapsed = run.blendDuration = 0.0f;
}

const AnimatorState* Animator::StateOf(int layer, int state) const {
  if (!controller_ || layer < 0 || layer >= layerCount() || state < 0) return nullptr;
  const auto& states = controller_->layers[static_cast<std::size_t>(layer)].states;
  return state < static_cast<int>(states.size()) ? &states[static_cast<std::size_t>(state)]
                                                 : nullptr;
}

float Animator::StateLength(const AnimatorState& state) const {
  // The clip's length takes precedence; the state's own length serves states that have no clip.
  // Needs a controller to be set.
  return state.clipIndex >= 0 ? controller_->clips[static_cast<std::size_t>(state.clipIndex)].length
                              : state.length;
}

float Animator::StateSpeed(const AnimatorState& state) const {
  float s = state.speed;
  // The parameter multiplies the state's own speed. If nobody declared or set it, GetFloat gives 0
  // and the state stands still.
  if (!state.speedParameter.empty()) s *= GetFloat(state.speedParameter);
  return s;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
  AnimatorStateInfo info;
  if (layer < 0 || layer >= static_cast<int>(layers_.size())) return info;
  const LayerRun& run = layers_[static_cast<std::size_t>(layer)];
  const AnimatorState* state = StateOf(layer, run.current);
  if (state == nullptr) return info;
  // The name is a view into the controller's data, so it must not be kept longer than that
  // controller.
  return {state->name, run.currentTime, StateLength(*state), StateSpeed(*state), state->loop};
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
  AnimatorStateInfo info;
  if (layer < 0 || layer >= static_cast<int>(layers_.size())) return info;
  const LayerRun& run = layers_[static_cast<std::size_t>(layer)];
  const AnimatorState* state = StateOf(layer, run.next);
  if (state == nullptr) return info;
  return {state->name, run.nextTime, StateLength(*state), StateSpeed(*state), state->loop};
}

bool Animator::IsInTransition(int layer) const {
  return layer >= 0 && layer < static_cast<int>(layers_.size()) &&
         layers_[static_cast<std::size_t>(layer)].next >= 0;
}

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
  // Without a controller the lookup counts as failed and ends in the same error line as an unknown
  // state.
  int state = controller_ ? controller_->FindState(layer, stateName) : -1;
  if (state < 0 || layer >= static_cast<int>(layers_.size())) {
    Debug::LogError("Animator on " + gameObject()->path() + ": no state \"" +
                    std::string(stateName) + "\" on layer " + std::to_string(layer));
    return;
  }
  EnterState(layers_[static_cast<std::size_t>(layer)], state, normalizedTime);
}

// ---- Transitions ----

bool Animator::ConditionsHold(const AnimatorTransition& t) const {
  // All conditions must hold. An empty list holds at once, which lets a transition depend on its
  // exit time alone.
  for (const AnimatorCondition& c : t.conditions) {
    const AnimatorParameter* p = FindParameter(c.parameter);
    // An unknown parameter fails the transition, even for IfNot, although GetBool would read it as
    // false.
    if (p == nullptr) return false;
    // Comparisons use intValue for Int and floatValue for the other types; If and IfNot look at
    // boolValue instead.
    float value =
        p->type == AnimatorParameterType::Int ? static_cast<float>(p->intValue) : p->floatValue;
    bool holds = false;
    switch (c.mode) {
      case AnimatorConditionMode::If:
        holds = p->boolValue;
        break;
      case AnimatorConditionMode::IfNot:
        holds = !p->boolValue;
        break;
      case AnimatorConditionMode::Greater:
        holds = value > c.threshold;
        break;
      case AnimatorConditionMode::Less:
        holds = value < c.threshold;
        break;
      case AnimatorConditionMode::Equals:
        holds = value == c.threshold;
        break;
      case AnimatorConditionMode::NotEqual:
        holds = value != c.threshold;
        break;
    }
    if (!holds) return false;
  }
  return true;
}

void Animator::ConsumeTriggers(const AnimatorTransition& t) {
  for (const AnimatorCondition& c : t.conditions) {
    const AnimatorParameter* p = FindParameter(c.parameter);
    // Bool parameters in the same conditions keep their value; they are a standing state and not a
    // one-time request.
    if (p != nullptr && p->type == AnimatorParameterType::Trigger) {
      const_cast<AnimatorParameter*>(p)->boolValue = false;
    }
  }
}

bool Animator::ExitTimeReached(const AnimatorState& state, const AnimatorTransition& t,
                               const LayerRun& run) const {
  float now = run.currentTime;
  // Below 1, the exit time of a looping state comes round in each pass. From 1 up it counts from
  // entry, so 2.5 means after two and a half passes.
  if (state.loop && t.exitTime < 1.0f) {
    float pass = std::floor(now);
    // The second test catches a step that jumps over the exit time into the next pass. With
    // exitTime 0.9, going from 0.85 to 1.05 leaves 0.05 of a pass, but pass 1 is above pass 0. The
    // clamp keeps the entry mark just below 0 from counting as an earlier pass.
    return now - pass >= t.exitTime || pass > std::floor(std::max(0.0f, run.currentPrev));
  }
  return now >= t.exitTime;
}

void Animator::StepLayer(int layer, float deltaTime) {
  const AnimatorLayer& data = controller_->layers[static_cast<std::size_t>(layer)];
  LayerRun& run = layers_[static_cast<std::size_t>(layer)];
  const AnimatorState& current = data.states[static_cast<std::size_t>(run.current)];
  // A state just entered keeps its entry mark so that events at its start fire now.
  if (!run.currentFresh) run.currentPrev = run.currentTime;
  run.currentFresh = false;
  // Seconds become passes: 0.5 seconds at speed 2 on a 4 second clip add 0.25.
  run.currentTime =
      SnapToPass(run.currentTime + deltaTime * StateSpeed(current) / StateLength(current));
  float blend = 0.0f;
  // During a blend both states keep moving, each at its own speed and length.
  if (run.next >= 0) {
    const AnimatorState& next = data.states[static_cast<std::size_t>(run.next)];
    if (!run.nextFresh) run.nextPrev = run.nextTime;
    run.nextFresh = false;
    run.nextTime = SnapToPass(run.nextTime + deltaTime * StateSpeed(next) / StateLength(next));
    run.blendElapsed += deltaTime;
    // The clamp matters when the step overshoots the end of the blend, as the finished transition
    // is only promoted later in Evaluate.
    blend = run.blendDuration > 0.0f ? Mathf::Clamp01(run.blendElapsed / run.blendDuration) : 1.0f;
  }
  // Root motion comes from the base layer alone. It is worked out before events fire, so handlers
  // can read this step's delta.
  if (layer == 0) RootMotion(blend);
}

void Animator::FireEvents(const AnimatorState& state, float from, float to) {
  // A state without a clip has no events, and one that stands still or runs backwards fires none.
  if (state.clipIndex < 0 || !(to > from)) return;
  const AnimationClip& clip = controller_->clips[static_cast<std::size_t>(state.clipIndex)];
  if (clip.events.empty()) return;
  float firstPass = state.loop ? std::floor(std::max(0.0f, from)) : 0.0f;
  float lastPass = state.loop ? std::floor(to) : 0.0f;
  // Places the events in each pass the step touched. A looping step from 0.9 to 2.1 with an event
  // at 0.5 tries 0.5, 1.5 and 2.5, and fires once, at 1.5.
  for (float pass = firstPass; pass <= lastPass; pass += 1.0f) {
    for (const AnimationEvent& event : clip.events) {
      float at = pass + event.time;
      // The lower end is excluded and the upper included, so an event exactly where two steps meet
      // fires in the first of them and not again.
      if (!(at > from && at <= to)) continue;
      bool received = false;
      for (Component* c : gameObject()->GetAllComponents()) {
        const MethodEntry* method = c->type().FindMethod(event.function);
        if (method == nullptr) continue;
        // Set before the call, so a misfit argument or an exception gets its own error line and
        // not the one about a missing receiver as well.
        received = true;
        // Caught per component, so one failing receiver does not keep the others from getting the
        // event.
        try {
          if (!CallWithArgument(*c, *method, event.argument)) {
            Debug::LogError("Animation event \"" + event.function + "\" on " +
                            gameObject()->path() + ": its argument does not fit " + c->typeName() +
                            "." + event.function);
          }
        } catch (const std::exception& e) {
          Debug::LogError("Exception in " + c->typeName() + "." + event.function + ": " + e.what());
        }
      }
      if (!received) {
        Debug::LogError("Animation event \"" + event.function + "\" on " + gameObject()->path() +
                        " has no receiver");
      }
    }
  }
}

// ---- Pose ----

void Animator::Rebind() {
  bindings_.clear();
  trackBindings_.clear();
  callbacks_.clear();
  // Set even without a controller, so the lookup is not repeated; SetController clears it again.
  bound_ = true;
  if (!controller_) return;
  Transform* root = transform();
  for (const AnimationClip& clip : controller_->clips) {
    // Runs parallel to clip.tracks, so SampleState can use one index for both.
    std::vector<int>& indexes = trackBindings_.emplace_back();
    for (const TransformTrack& track : clip.tracks) {
      int index = -1;
      // Clips that animate the same path share one binding, and with it one pose slot. That is
      // what lets states and layers blend onto each other.
      for (std::size_t i = 0; i < bindings_.size(); ++i) {
        if (bindings_[i].path == track.path) index = static_cast<int>(i);
      }
      // A track with an empty path, or whose child is not found, keeps -1 and is skipped when
      // sampling.
      if (index < 0 && !track.path.empty()) {
        if (Transform* target = root->Find(track.path)) {
          index = static_cast<int>(bindings_.size());
          bindings_.push_back({track.path, Ref<Transform>(target)});
        }
      }
      indexes.push_back(index);
    }
  }
  pose_.assign(bindings_.size(), Pose{});
  for (Component* c : gameObject()->GetAllComponents()) {
    // The callback interface and Behaviour are separate bases, so both casts are needed: owner
    // tells whether the component is still there and enabled, cb is what gets called. Components
    // added later are not seen until the next Rebind.
    auto* cb = dynamic_cast<AnimatorCallbacks*>(c);
    auto* owner = dynamic_cast<Behaviour*>(c);
    if (cb != nullptr && owner != nullptr) callbacks_.push_back({Ref<Behaviour>(owner), cb});
  }
}

void Animator::SampleState(const AnimatorState& state, float normalizedTime, float weight) {
  // Skipping here leaves the mask bits clear, so a layer with no weight does not cause a child to
  // be written.
  if (state.clipIndex < 0 || weight <= 0.0f) return;
  std::size_t clipIndex = static_cast<std::size_t>(state.clipIndex);
  const AnimationClip& clip = controller_->clips[clipIndex];
  const std::vector<int>& indexes = trackBindings_[clipIndex];
  float time = ClipTime(normalizedTime, state.loop, clip.length);
  for (std::size_t i = 0; i < clip.tracks.size(); ++i) {
    if (indexes[i] < 0) continue;
    const TransformTrack& track = clip.tracks[i];
    Pose& pose = pose_[static_cast<std::size_t>(indexes[i])];
    Transform* target = nullptr;
    // Looks the child up at most when a channel needs its starting value; if an earlier state or
    // layer filled the channel, no lookup is made.
    auto base = [&]() -> Transform* {
      if (target == nullptr) target = bindings_[static_cast<std::size_t>(indexes[i])].target.Get();
      return target;
    };
    if (!track.position.empty()) {
      Vector3 v = SampleVector(track.position, time);
      // The first state to touch a channel starts from the child's present value, so a partial
      // weight blends from where the child is now.
      if ((pose.mask & kPosition) == 0) {
        // The child is gone, so the rest of this track is skipped too.
        if (base() == nullptr) continue;
        pose.position = target->localPosition();
        pose.mask |= kPosition;
      }
      // Later calls blend over earlier ones. If the current state put x at 2 and the next has 6
      // with weight 0.25, the result is 3.
      pose.position = weight >= 1.0f ? v : Vector3::LerpUnclamped(pose.position, v, weight);
    }
    if (!track.rotation.empty()) {
      Quaternion q = SampleRotation(track, time);
      if ((pose.mask & kRotation) == 0) {
        if (base() == nullptr) continue;
        pose.rotation = target->localRotation();
        pose.mask |= kRotation;
      }
      pose.rotation = weight >= 1.0f ? q : Quaternion::Slerp(pose.rotation, q, weight);
    }
    if (!track.scale.empty()) {
      Vector3 v = SampleVector(track.scale, time);
      if ((pose.mask & kScale) == 0) {
        if (base() == nullptr) continue;
        pose.scale = target->localScale();
        pose.mask |= kScale;
      }
      pose.scale = weight >= 1.0f ? v : Vector3::LerpUnclamped(pose.scale, v, weight);
    }
  }
}

void Animator::WritePose() {
  for (std::size_t i = 0; i < pose_.size(); ++i) {
    Pose& pose = pose_[i];
    // Channels no clip sampled this step are not written, which leaves them free for other code to
    // set.
    if (pose.mask == 0) continue;
    if (Transform* target = bindings_[i].target.Get()) {
      if (pose.mask & kPosition) target->SetLocalPosition(pose.position);
      if (pose.mask & kRotation) target->SetLocalRotation(pose.rotation);
      if (pose.mask & kScale) target->SetLocalScale(pose.scale);
    }
    // Cleared even if the child is gone, so the next step starts again from fresh values.
    pose.mask = 0;
  }
}

// ---- Root motion ----

namespace {
struct RootDelta {
  Vector3 position;
  Quaternion rotation;
};

// How far the root track moves between two normalised times, in the object's own axes at the
// first of them.
RootDelta RootBetween(const AnimationClip& clip, const AnimatorState& state, float from, float to) {
  const TransformTrack* root = clip.rootTrack();
  if (root == nullptr || !(to > from)) return {};
  // The entry mark lies just below 0, and its floor of -1 would make a looping state seem to have
  // finished a pass.
  from = std::max(0.0f, from);
  float length = clip.length;
  Vector3 moved;
  Quaternion turned;
  float fromTime = ClipTime(from, state.loop, length);
  Quaternion facing = SampleRotation(*root, fromTime);
  // The path is cut into the rest of the first pass, whole passes, and the start of the last. From
  // 0.75 to 3.25 there are 3 - 0 - 1 = 2 whole ones; at a steady 1 unit a pass this gives 0.25 + 2
  // + 0.25 = 2.5.
  if (state.loop && std::floor(to) > std::floor(from)) {
    // Over the end of the clip and on from its start, whole passes in between.
    float passes = std::floor(to) - std::floor(from) - 1.0f;
    Vector3 start = RootPosition(*root, 0.0f), end = RootPosition(*root, length);
    float toTime = ClipTime(to, true, length);
    moved = (end - RootPosition(*root, fromTime)) + (end - start) * passes +
            (RootPosition(*root, toTime) - start);
    Quaternion endTurn = SampleRotation(*root, length);
    Quaternion startTurn = SampleRotation(*root, 0.0f);
    turned = Quaternion::Inverse(facing) * endTurn * Quaternion::Inverse(startTurn) *
             SampleRotation(*root, toTime);
  } else {
    float toTime = ClipTime(to, state.loop, length);
    moved = RootPosition(*root, toTime) - RootPosition(*root, fromTime);
    turned = Quaternion::Inverse(facing) * SampleRotation(*root, toTime);
  }
  // Undoing the facing at the start turns the track's own axes into the object's, so the step fits
  // whichever way the object is heading.
  return {Quaternion::Inverse(facing) * moved, turned};
}
}  // namespace

void Animator::RootMotion(float blend) {
  // Cleared first, so the accessors read no motion when root motion is off or the state has no
  // root track.
  deltaPosition_ = Vector3::zero();
  deltaRotation_ = Quaternion::identity();
  if (!applyRootMotion || layers_.empty()) return;
  const AnimatorLayer& data = controller_->layers[0];
  const LayerRun& run = layers_[0];
  auto deltaOf = [&](int stateIndex, float from, float to) -> RootDelta {
    const AnimatorState& state = data.states[static_cast<std::size_t>(stateIndex)];
    if (state.clipIndex < 0) return {};
    return RootBetween(controller_->clips[static_cast<std::size_t>(state.clipIndex)], state, from,
                       to);
  };
  RootDelta delta = deltaOf(run.current, run.currentPrev, run.currentTime);
  if (run.next >= 0) {
    RootDelta into = deltaOf(run.next, run.nextPrev, run.nextTime);
    // Uses the same blend for movement and turn, so speed passes smoothly from one state's pace to
    // the other's.
    delta.position = Vector3::LerpUnclamped(delta.position, into.position, blend);
    delta.rotation = Quaternion::Slerp(delta.rotation, into.rotation, blend);
  }
  // Uses the object's rotation before this step's turn is applied. The turn itself stays in local
  // axes, which is why Evaluate multiplies it on the right.
  deltaPosition_ = transform()->rotation() * delta.position;
  deltaRotation_ = delta.rotation;
}

// ---- IK ----

void Animator::SetLookAtPosition(Vector3 position) {
  lookAtPosition_ = position;
}
void Animator::SetLookAtWeight(float weight) {
  lookAtWeight_ = Mathf::Clamp01(weight);
}
void Animator::SetIKPosition(AvatarIKGoal goal, Vector3 position) {
  goals_[static_cast<int>(goal)].position = position;
}
void Animator::SetIKPositionWeight(AvatarIKGoal goal, float weight) {
  goals_[static_cast<int>(goal)].positionWeight = Mathf::Clamp01(weight);
}
void Animator::SetIKRotation(AvatarIKGoal goal, Quaternion rotation) {
  goals_[static_cast<int>(goal)].rotation = rotation;
}
void Animator::SetIKRotationWeight(AvatarIKGoal goal, float weight) {
  goals_[static_cast<int>(goal)].rotationWeight = Mathf::Clamp01(weight);
}

void Animator::RunIK() {
  bool any = false;
  for (const AnimatorLayer& layer : controller_->layers) any = any || layer.ikPass;
  if (!any || callbacks_.empty()) return;
  // Goal positions and rotations survive from the last pass, but without a weight set again by a
  // handler they have no effect.
  lookAtWeight_ = 0.0f;
  for (IKGoal& goal : goals_) goal.positionWeight = goal.rotationWeight = 0.0f;
  // Handlers run once for each layer that asks for IK and all write the same goals, so the last
  // value set is the one solved below.
  for (int layer = 0; layer < layerCount(); ++layer) {
    if (!controller_->layers[static_cast<std::size_t>(layer)].ikPass) continue;
    for (const Callback& callback : callbacks_) {
      Behaviour* owner = callback.owner.Get();
      if (owner == nullptr || !owner->isActiveAndEnabled()) continue;
      try {
        callback.cb->OnAnimatorIK(*this, layer);
      } catch (const std::exception& e) {
        Debug::LogError("Exception in " + owner->typeName() + ".OnAnimatorIK: " + e.what());
      }
    }
  }
  Transform* root = transform();
  auto bone = [root](const std::string& path) -> Transform* {
    return path.empty() ? nullptr : root->Find(path);
  };
  auto keep = [this](Transform* t) {
    // Must run before the bone is bent. Evaluate puts this rotation back at its next step;
    // otherwise bends would pile up on bones no clip writes.
    ikRestore_.push_back({Ref<Transform>(t), t->localRotation()});
  };
  if (lookAtWeight_ > 0.0f) {
    if (Transform* head = bone(avatar.head)) {
      keep(head);
      SolveLookAt(*head, lookAtPosition_, lookAtWeight_);
    }
  }
  // The rows follow AvatarIKGoal, left hand then right, because `side` also indexes goals_.
  const std::string* chains[2][3] = {
      {&avatar.leftUpperArm, &avatar.leftLowerArm, &avatar.leftHand},
      {&avatar.rightUpperArm, &avatar.rightLowerArm, &avatar.rightHand}};
  for (int side = 0; side < 2; ++side) {
    const IKGoal& goal = goals_[side];
    if (goal.positionWeight <= 0.0f && goal.rotationWeight <= 0.0f) continue;
    Transform* upper = bone(*chains[side][0]);
    Transform* lower = bone(*chains[side][1]);
    Transform* hand = bone(*chains[side][2]);
    if (upper == nullptr || lower == nullptr || hand == nullptr) continue;
    keep(upper);
    keep(lower);
    keep(hand);
    SolveTwoBoneIK(*upper, *lower, *hand, goal.position, goal.positionWeight);
    // Comes after the arm is solved, since bending the arm carries a hand that hangs below it and
    // would undo a rotation set earlier.
    if (goal.rotationWeight > 0.0f) {
      hand->SetRotation(Quaternion::Slerp(hand->rotation(), goal.rotation, goal.rotationWeight));
    }
  }
}

// ---- The step ----

void Animator::Evaluate(float deltaTime) {
  if (!controller_ || layers_.empty()) return;
  // The lookup is put off until here, so several changes before a step cost one search.
  if (!bound_) Rebind();
  // Last frame's IK bent bones the clips may not key: start from the pose it found.
  for (const IKRestore& r : ikRestore_) {
    if (Transform* t = r.bone.Get()) t->SetLocalRotation(r.rotation);
  }
  ikRestore_.clear();
  // The animator's speed scales blend times as well as clips: at speed 2 a 0.5 second transition
  // takes 0.25 seconds.
  float step = deltaTime * speed;
  // Kept to recognise the controller by address after handlers have run.
  const auto* layers = &controller_->layers;
  // Advance every layer first; events then run against the advanced times.
  for (int i = 0; i < layerCount(); ++i) StepLayer(i, step);
  for (int i = 0; i < layerCount(); ++i) {
    // A copy, because a handler may call Play and change the layer while its events are still
    // being fired.
    const LayerRun run = layers_[static_cast<std::size_t>(i)];
    const AnimatorLayer& data = (*layers)[static_cast<std::size_t>(i)];
    FireEvents(data.states[static_cast<std::size_t>(run.current)], run.currentPrev,
               run.currentTime);
    if (run.next >= 0) {
      FireEvents(data.states[static_cast<std::size_t>(run.next)], run.nextPrev, run.nextTime);
    }
    // An event may have swapped the controller or hidden the object.
    if (!controller_ || &controller_->layers != layers || !isActiveAndEnabled()) return;
  }

  // Triggers are used up only after every layer has looked at them, so one trigger can start a
  // whole-body state on one layer and the matching upper-body state on another.
  std::vector<const AnimatorTransition*> fired;
  for (int i = 0; i < layerCount(); ++i) {
    LayerRun& run = layers_[static_cast<std::size_t>(i)];
    const AnimatorLayer& data = controller_->layers[static_cast<std::size_t>(i)];
    // The finished state moves up with its times intact, including the previous one, so events and
    // exit tests carry on without a gap. It may start a new transition in this same step.
    if (run.next >= 0 && run.blendElapsed >= run.blendDuration) {
      run.current = run.next;
      run.currentTime = run.nextTime;
      run.currentPrev = run.nextPrev;
      run.next = -1;
    }
    float layerWeight = i == 0 ? 1.0f : run.weight;
    const AnimatorState& current = data.states[static_cast<std::size_t>(run.current)];
    // Sampled before transitions are chosen, so a transition taken below first shows in the pose
    // at the next step.
    SampleState(current, run.currentTime, layerWeight);
    if (run.next >= 0) {
      float blend = run.blendDuration > 0.0f ? run.blendElapsed / run.blendDuration : 1.0f;
      // The current state has already been laid down at the full layer weight, so the next one
      // needs just its share of the blend on top.
      SampleState(data.states[static_cast<std::size_t>(run.next)], run.nextTime,
                  layerWeight * blend);
      // A running blend is not interrupted by other transitions, and a trigger set meanwhile stays
      // set until one takes it.
      continue;
    }
    // One transition per layer and step: any-state ones first, then the state's own.
    const AnimatorTransition* taken = nullptr;
    for (const AnimatorTransition& t : data.anyStateTransitions) {
      // Without this, an any-state transition whose conditions still hold would restart its own
      // target again and again.
      if (t.toIndex == run.current && !t.canTransitionToSelf) continue;
      if (t.hasExitTime && !ExitTimeReached(current, t, run)) continue;
      if (ConditionsHold(t)) {
        taken = &t;
        break;
      }
    }
    // The first transition that holds wins, so the order in the controller is its priority. The
    // loop does not run at all if an any-state one was taken.
    for (std::size_t k = 0; taken == nullptr && k < current.transitions.size(); ++k) {
      const AnimatorTransition& t = current.transitions[k];
      if (t.hasExitTime && !ExitTimeReached(current, t, run)) continue;
      if (ConditionsHold(t)) taken = &t;
    }
    if (taken == nullptr) continue;
    fired.push_back(taken);
    // No duration means no blend: the state is swapped at once, and the next step moves it on from
    // its offset.
    if (taken->duration <= 0.0f) {
      EnterState(run, taken->toIndex, taken->offset);
    } else {
      run.next = taken->toIndex;
      run.nextTime = taken->offset;
      run.nextPrev = taken->offset - kEntry;
      // Makes the next StepLayer keep the entry mark, so an event right at the offset fires.
      run.nextFresh = true;
      run.blendElapsed = 0.0f;
      run.blendDuration = taken->duration;
    }
  }
  for (const AnimatorTransition* t : fired) ConsumeTriggers(*t);
  // Has to come before IK, which starts from the bones as the clips left them.
  WritePose();

  if (applyRootMotion) {
    bool handed = false;
    for (const Callback& callback : callbacks_) {
      Behaviour* owner = callback.owner.Get();
      if (owner == nullptr || !callback.cb->takesRootMotion() || !owner->isActiveAndEnabled()) {
        continue;
      }
      // Set before the call, so even a handler that throws counts as having taken the motion and
      // the object is not moved here. Several handlers each get the full delta.
      handed = true;
      try {
        callback.cb->OnAnimatorMove(*this, deltaPosition_, deltaRotation_);
      } catch (const std::exception& e) {
        Debug::LogError("Exception in " + owner->typeName() + ".OnAnimatorMove: " + e.what());
      }
    }
    if (!handed) {
      Transform* t = transform();
      t->SetPositionAndRotation(t->position() + deltaPosition_, t->rotation() * deltaRotation_);
    }
  }
  // Last, because the goals are solved against the object where root motion or its handlers have
  // put it.
  RunIK();
}

void Animator::StepAll() {
  LiveAnimators& live = Live();
  live.walking = true;
  // Fixed before the loop, and the list is walked by index, because a handler may enable another
  // animator and make the vector grow.
  const std::size_t count = live.list.size();
  for (std::size_t i = 0; i < count; ++i) {
    Animator* a = live.list[i];
    // Null marks an animator unlisted during this walk.
    if (a == nullptr || !a->isActiveAndEnabled()) continue;
    float dt = a->unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
    // With time stopped the whole step is skipped, so no events fire and no transitions are taken.
    if (!(dt > 0.0f)) continue;
    // An exception ends this animator's step and not the walk, so the rest still move and the
    // walking flag is cleared below.
    try {
      a->Evaluate(dt);
    } catch (const std::exception& e) {
      Debug::LogError("Exception in Animator step on " + a->gameObject()->path() + ": " + e.what());
    }
  }
  live.walking = false;
  // Removes the slots Unlist nulled during the walk.
  std::erase(live.list, nullptr);
}

}  // namespace engine
