/*
 * Loads animator controllers from JSON and turns their names into indexes. Load consults a cache
 * keyed by file path and passes a missing file to FromJson, which reads the fields, runs Check and
 * throws DataError if either fails. Check prepares the clips first, then each layer's states, then
 * its transitions. ReadControllerField is the entry for scene data: it picks Load for a file name
 * or FromJson for an inline object and turns a DataError back into a field error.
 */
#include "engine/animation/animator_controller.hpp"

#include <filesystem>
#include <map>

#include "engine/data/data_error.hpp"

namespace engine {
namespace {

using Type = AnimatorParameterType;
using Mode = AnimatorConditionMode;

// Matches the comparison to the declared type. A float takes only Greater and Less, an int also
// Equals and NotEqual, a bool If and IfNot, and a trigger just If.
FieldError CheckCondition(const AnimatorController& controller, const AnimatorCondition& c) {
  const AnimatorParameter* p = controller.FindParameter(c.parameter);
  if (p == nullptr) return "condition on undeclared parameter \"" + c.parameter + "\"";
  bool truthTest = c.mode == Mode::If || c.mode == Mode::IfNot;
  bool fits = false;
  switch (p->type) {
    case Type::Bool:
      fits = truthTest;
      break;
    case Type::Trigger:
      fits = c.mode == Mode::If;
      break;
    case Type::Float:
      fits = c.mode == Mode::Greater || c.mode == Mode::Less;
      break;
    case Type::Int:
      fits = !truthTest;
      break;
  }
  if (!fits) return "condition on \"" + c.parameter + "\" uses a mode its type has no use for";
  return std::nullopt;
}

// Writes each toIndex as well as checking it. Destinations are looked up in the given layer only,
// so a transition cannot lead into another layer.
FieldError CheckTransitions(const AnimatorController& controller, const AnimatorLayer& layer,
                            std::vector<AnimatorTransition>& transitions, const std::string& from) {
  for (AnimatorTransition& t : transitions) {
    std::string where = "transition from " + from + " to \"" + t.to + "\"";
    t.toIndex = -1;
    for (std::size_t i = 0; i < layer.states.size(); ++i) {
      if (layer.states[i].name == t.to) t.toIndex = static_cast<int>(i);
    }
    if (t.toIndex < 0) return where + ": no such state in layer \"" + layer.name + "\"";
    // With neither of these the transition would have nothing to wait for.
    if (!t.hasExitTime && t.conditions.empty()) {
      return where + ": it needs an exit time or a condition";
    }
    if (t.duration < 0.0f || t.exitTime < 0.0f) {
      return where + ": duration and exit time must not be negative";
    }
    for (const AnimatorCondition& c : t.conditions) {
      if (auto error = CheckCondition(controller, c)) return where + ": " + *error;
    }
  }
  return std::nullopt;
}

}  // namespace

const AnimatorParameter* AnimatorController::FindParameter(std::string_view name) const {
  for (const AnimatorParameter& p : parameters) {
    if (p.name == name) return &p;
  }
  return nullptr;
}

int AnimatorController::FindState(int layer, std::string_view name) const {
  if (layer < 0 || layer >= static_cast<int>(layers.size())) return -1;
  const auto& states = layers[static_cast<std::size_t>(layer)].states;
  for (std::size_t i = 0; i < states.size(); ++i) {
    if (states[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

// Stops at the first problem, which can leave some indexes resolved and others not; a controller
// is usable only when this returns no error.
FieldError AnimatorController::Check() {
  for (AnimationClip& clip : clips) {
    if (auto error = clip.Check()) return error;
  }
  if (layers.empty()) return "a controller needs at least one layer";
  for (AnimatorLayer& layer : layers) {
    std::string layerName = "layer \"" + layer.name + "\"";
    if (layer.states.empty()) return layerName + " has no states";
    // An empty default name means state 0. Otherwise -1 marks the name as not found yet, and the
    // test after the state loop reports it if no state matches.
    layer.defaultIndex = layer.defaultState.empty() ? 0 : -1;
    for (std::size_t i = 0; i < layer.states.size(); ++i) {
      AnimatorState& state = layer.states[i];
      if (state.name == layer.defaultState) layer.defaultIndex = static_cast<int>(i);
      state.clipIndex = -1;
      if (!state.clip.empty()) {
        for (std::size_t c = 0; c < clips.size(); ++c) {
          if (clips[c].name == state.clip) state.clipIndex = static_cast<int>(c);
        }
        if (state.clipIndex < 0) {
          return "state \"" + state.name + "\" plays unknown clip \"" + state.clip + "\"";
        }
      } else if (!(state.length > 0.0f)) {
        return "state \"" + state.name + "\" has no clip and no length above 0";
      }
      if (!state.speedParameter.empty()) {
        const AnimatorParameter* p = FindParameter(state.speedParameter);
        if (p == nullptr || p->type != Type::Float) {
          return "state \"" + state.name + "\": speed parameter \"" + state.speedParameter +
                 "\" is not a declared float";
        }
      }
    }
    if (layer.defaultIndex < 0) {
      return layerName + ": default state \"" + layer.defaultState + "\" is not one of its states";
    }
    // A second pass over the states, after the default and clip indexes of the whole layer are
    // settled.
    for (AnimatorState& state : layer.states) {
      if (auto error =
              CheckTransitions(*this, layer, state.transitions, "\"" + state.name + "\"")) {
        return error;
      }
    }
    if (auto error = CheckTransitions(*this, layer, layer.anyStateTransitions, "any state")) {
      return error;
    }
  }
  return std::nullopt;
}

std::shared_ptr<const AnimatorController> AnimatorController::FromJson(const nlohmann::json& value,
                                                                       const std::string& origin) {
  // Built as a mutable object because Check sorts and fills in indexes; callers receive it as
  // const, since it may be shared.
  auto controller = std::make_shared<AnimatorController>();
  FieldContext context{origin, "", "controller", nullptr, nullptr};
  FieldError error = FieldCodec<AnimatorController>::Read(value, *controller, context);
  // Check runs only on a controller that was read completely, so a read error is reported as it
  // is.
  if (!error) error = controller->Check();
  if (error) throw DataError("Animator controller " + origin + ": " + *error);
  return controller;
}

namespace {}  // namespace

struct AnimatorController::State {
  // The controller files read so far, by path.
  std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>> cache;
};

AnimatorController::State& AnimatorController::state() {
  // Made on first use: the layers above reach the engine from their static initialisers.
  static State value;
  return value;
}

namespace {}  // namespace

std::shared_ptr<const AnimatorController> AnimatorController::Load(const std::string& path) {
  std::error_code ignored;
  // Different spellings of one path, such as "a/../b.json" and "b.json", get the same key and
  // share one controller. The error_code overload reports failure through an empty result instead
  // of throwing, and the path as given then serves as the key.
  std::string key = std::filesystem::weakly_canonical(path, ignored).string();
  if (key.empty()) key = path;
  auto& cache = AnimatorController::state().cache;
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  // A failed read or check throws before the emplace, so nothing is cached and the next call tries
  // the file again.
  auto controller = FromJson(ReadJsonFile(path), path);
  cache.emplace(key, controller);
  return controller;
}

// Drops only the cache's own references. Controllers still held elsewhere stay alive, while the
// next Load of the same path creates a new one.
void AnimatorController::ResetClassState() {
  AnimatorController::state().cache.clear();
}

// `out` is assigned only once loading has succeeded, so an error leaves its former value; null
// clears it.
FieldError ReadControllerField(const nlohmann::json& value,
                               std::shared_ptr<const AnimatorController>& out,
                               FieldContext& context) {
  try {
    if (value.is_null()) {
      out.reset();
    } else if (value.is_string()) {
      std::filesystem::path file = value.get<std::string>();
      // A relative name is resolved against the folder of the file that contains it: "robot.json"
      // named in "scenes/city.json" becomes "scenes/robot.json". Without a context file it is left
      // as written.
      if (file.is_relative() && !context.file.empty()) {
        file = std::filesystem::path(context.file).parent_path() / file;
      }
      out = AnimatorController::Load(file.string());
    } else if (value.is_object()) {
      // Inline controllers bypass the cache, so each read makes a separate one. The origin joins
      // file and object path so that an error can be traced to its object.
      out = AnimatorController::FromJson(value, context.file + " (" + context.objectPath + ")");
    } else {
      return "expected a controller file name or a controller, got " + detail::JsonKind(value);
    }
  } catch (const DataError& e) {
    return std::string(e.what());
  }
  return std::nullopt;
}

}  // namespace engine
