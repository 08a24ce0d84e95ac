// Scenario: a scripted timeline for headless runs. The file is a JSON list of steps, each
// {"at": SECONDS, ACTION: ARGUMENT} at a moment of unscaled time. Steps run between frames, in
// time order (file order for equal times), once the last frame's unscaled time has reached their
// moment ("at": 0 runs after the start scene loads, before the first frame). A step that fails
// ends the run with a message naming the step. Actions are a table: each layer registers its own
// steps explicitly (engine::RegisterScenarioSteps for the ones below, then the layers above, all
// called from app/ at start), each with a one-line help text; a name registered twice is an error.
// The engine's steps:
//   "click": "Canvas/Panel/Ok"             press a button (it must be active and interactable)
//   "call": "Type.Method", "arg": VALUE    on the first live component of Type; or
//   "call": {"object": PATH, "method": "Type.Method"}, "arg": VALUE   on that object's component
//   "axis": {"name": "Horizontal", "value": 0.5}
//   "button" / "key": NAME (a tap) or {"name": NAME, "down": true|false}
//   "touch": true|false, "pointer": [x, y]  first touch (mouse button 0) and its position
//   "finger": {"id": N, "position": [x, y]} | {"id": N, "down": false}
//                                          finger N lands or moves, or lifts (multi-touch)
//   "pause": true|false|"H:M:S", "resume": true|"H:M:S", "quit": true
//                                          application pause, resume (a time fixes the wall clock's
//                                          time of day first) and quit
//   "await": {"within": SECONDS, CHECK: ...}  hold the later steps until the checks pass (moving
//                                          them on by the wait); fail after SECONDS
//   "expect": {"log": TEXT} | {"log_contains": TEXT} | {"scene": NAME|INDEX} | {"active": PATH}
//             | {"inactive": PATH} | {"text": PATH, "equals": TEXT} | {"text": PATH,
//             "contains": TEXT} | {"position": PATH, "near": [x, y, z], "within"|"beyond": R}
//             | {"tagged": TAG} | {"tagged": TAG, "near": TAG2|[x, y, z], "closer_than": R};
//             checks are a table too (RegisterExpectation).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/platform/log.hpp"

namespace engine {

struct ScenarioStep {
  int number = 0;  // 1-based position in the file
  double at = 0.0;
  std::string action;
  nlohmann::json argument;
  nlohmann::json source;  // the whole step, for options beside the action ("arg")
};

// Thrown by an action whose step fails; the scenario adds the step to the message.
class ScenarioFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Scenario {
 public:
  // An action runs its step or throws ScenarioFailure (any other exception fails it too).
  using Action = std::function<void(const ScenarioStep& step, Scenario& scenario)>;
  // Adds an action with its one-line help; throws std::logic_error when the name is taken, so two
  // layers can never silently replace each other's step.
  static void RegisterAction(const std::string& name, std::string help, Action action);
  [[nodiscard]] static bool HasAction(const std::string& name);
  // "expect" steps are a table too: {"expect": {KIND: VALUE, ...}} runs the check of KIND with
  // the whole expect object (so "text" can read "equals" / "contains" beside it).
  using Expectation = std::function<void(const nlohmann::json& expect, Scenario& scenario)>;
  static void RegisterExpectation(const std::string& kind, std::string help, Expectation check);

  struct StepHelp {
    std::string name;  // "click", or "expect scene" for a check
    std::string help;
  };
  // Every registered action, then every check, each in name order (`robocity --help-steps`).
  [[nodiscard]] static std::vector<StepHelp> Help();

  // Throws DataError naming the file and the step for an unusable script.
  [[nodiscard]] static Scenario Load(const std::string& path);
  [[nodiscard]] static Scenario Parse(const nlohmann::json& steps, const std::string& origin);

  Scenario();
  ~Scenario();
  Scenario(Scenario&&) noexcept;
  Scenario& operator=(Scenario&&) noexcept;

  // Starts collecting the log lines that "expect log" steps look at.
  void Begin();
  // Runs every step due at unscaled time `now`. False once a step has failed (see failure()).
  bool RunDue(double now);
  // Fails the run when steps are left that never came due before the end.
  bool Finish(double endTime);

  [[nodiscard]] bool finished() const { return next_ >= steps_.size(); }
  [[nodiscard]] bool failed() const { return failure_.has_value(); }
  [[nodiscard]] const std::string& failure() const;
  [[nodiscard]] const std::vector<ScenarioStep>& steps() const { return steps_; }
  // The last step's time, moved on by what "await" steps have waited so far.
  [[nodiscard]] double lastStepTime() const {
    return steps_.empty() ? 0.0 : steps_.back().at + delay_;
  }
  // Log lines seen since Begin.
  [[nodiscard]] const CaptureLogSink& log() const { return *log_; }

  // The "expect" action: runs every known check named in the step's object.
  static void RunExpect(const ScenarioStep& step, Scenario& scenario);

  // Sees every step just before it runs, with the time it runs at (a session recording keeps
  // them). One observer at a time; an empty function removes it.
  using StepObserver = std::function<void(const ScenarioStep& step, double now)>;
  static void SetStepObserver(StepObserver observer);

  // "step 3 (at 1.5 s, click \"Canvas/Ok\")", for messages.
  [[nodiscard]] static std::string Describe(const ScenarioStep& step);

 private:
  std::string origin_;
  std::vector<ScenarioStep> steps_;
  std::size_t next_ = 0;
  std::optional<std::string> failure_;
  double delay_ = 0.0;  // seconds the steps were held back by "await" steps
  bool Awaited(const ScenarioStep& step, double now);
  std::shared_ptr<CaptureLogSink> log_;
};

// Registers the engine's own steps (above); a second call does nothing.
void RegisterScenarioSteps();

}  // namespace engine
