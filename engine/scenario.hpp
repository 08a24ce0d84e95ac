// Scenario: a scripted timeline for headless runs. The file is a JSON list of steps, each
// {"at": SECONDS, ACTION: ARGUMENT} at a moment of unscaled time, run in time order (file order
// for equal times) before the first frame that starts at or after that moment. Actions are a
// table: built-in ones (click, call, axis, button, key, expect) and any that other code
// registers. A step that fails ends the run with a message naming the step.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/log.hpp"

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
  // Adds or replaces an action; other parts register theirs (reachability, platform, ads).
  static void RegisterAction(const std::string& name, Action action);
  [[nodiscard]] static bool HasAction(const std::string& name);
  // "expect" steps are a table too: {"expect": {KIND: VALUE, ...}} runs the check of KIND with
  // the whole expect object (so "text" can read "equals" / "contains" beside it).
  using Expectation = std::function<void(const nlohmann::json& expect, Scenario& scenario)>;
  static void RegisterExpectation(const std::string& kind, Expectation check);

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
  [[nodiscard]] double lastStepTime() const { return steps_.empty() ? 0.0 : steps_.back().at; }
  // Log lines seen since Begin.
  [[nodiscard]] const CaptureLogSink& log() const { return *log_; }

  // The "expect" action: runs every known check named in the step's object.
  static void RunExpect(const ScenarioStep& step, Scenario& scenario);

  // "step 3 (at 1.5 s, click \"Canvas/Ok\")", for messages.
  [[nodiscard]] static std::string Describe(const ScenarioStep& step);

 private:
  std::string origin_;
  std::vector<ScenarioStep> steps_;
  std::size_t next_ = 0;
  std::optional<std::string> failure_;
  std::shared_ptr<CaptureLogSink> log_;
};

}  // namespace engine
