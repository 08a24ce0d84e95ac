/*
 * Turns a JSON list of steps into a time-ordered queue and plays it against the run's clock. Two
 * process-wide tables hold the actions and the expect checks; Parse looks up each step's keys in
 * the first, so an action must be registered before a script using it is parsed. Begin attaches
 * the log capture, RunDue is then called with the current time to run whatever is due, and Finish
 * turns a leftover step into a failure. The first failure is kept and stops the queue.
 */
#include "engine/scenario/scenario.hpp"

#include <algorithm>
#include <cstdio>
#include <map>

#include "engine/data/data_error.hpp"

namespace engine {

namespace {

template <typename Run>
struct Entry {
  std::string help;
  Run run;
};

struct Tables {
  std::map<std::string, Entry<Scenario::Action>> actions;
  std::map<std::string, Entry<Scenario::Expectation>> expectations;
};

// Built on the first call, so a registration made during static initialization finds the tables
// ready.
Tables& GetTables() {
  static Tables tables;
  return tables;
}

// A name already in the table keeps its entry: the second registration throws instead of replacing
// it.
template <typename Run>
void Add(std::map<std::string, Entry<Run>>& table, const std::string& what, const std::string& name,
         std::string help, Run run) {
  if (name.empty()) throw std::logic_error("a scenario " + what + " needs a name");
  if (!table.emplace(name, Entry<Run>{std::move(help), std::move(run)}).second) {
    throw std::logic_error("scenario " + what + " \"" + name + "\" is registered twice");
  }
}

// %g drops trailing zeros and keeps six significant digits: 1.5 gives "1.5" and 2.0 gives "2".
std::string Seconds(double t) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", t);
  return text;
}

}  // namespace

void Scenario::RunExpect(const ScenarioStep& step, Scenario& scenario) {
  const nlohmann::json& expect = step.argument;
  if (!expect.is_object() || expect.empty()) {
    throw ScenarioFailure("expect needs an object such as {\"log\": \"text\"}");
  }
  bool ran = false;
  for (const auto& [kind, value] : expect.items()) {
    auto& expectations = GetTables().expectations;
    auto it = expectations.find(kind);
    // An unknown key may be an option beside a check, such as "equals" or an await's "within", so
    // it is passed over; the step fails only if no key names a check.
    if (it == expectations.end()) continue;
    it->second.run(expect, scenario);
    ran = true;
  }
  if (!ran) throw ScenarioFailure("expect names no known check: " + JsonExcerpt(expect));
}

void Scenario::RegisterAction(const std::string& name, std::string help, Action action) {
  Add(GetTables().actions, "step", name, std::move(help), std::move(action));
}

bool Scenario::HasAction(const std::string& name) {
  return GetTables().actions.count(name) != 0;
}

void Scenario::RegisterExpectation(const std::string& kind, std::string help, Expectation check) {
  Add(GetTables().expectations, "check", kind, std::move(help), std::move(check));
}

std::vector<Scenario::StepHelp> Scenario::Help() {
  std::vector<StepHelp> help;
  for (const auto& [name, entry] : GetTables().actions) help.push_back({name, entry.help});
  for (const auto& [name, entry] : GetTables().expectations) {
    help.push_back({"expect " + name, entry.help});
  }
  return help;
}

Scenario::Scenario() : log_(std::make_shared<CaptureLogSink>()) {}
Scenario::~Scenario() {
  // log_ is null once the scenario has been moved from; the new owner holds the same sink, which
  // has to stay attached.
  if (log_) Debug::RemoveSink(log_);
}
Scenario::Scenario(Scenario&&) noexcept = default;
Scenario& Scenario::operator=(Scenario&&) noexcept = default;

Scenario Scenario::Load(const std::string& path) {
  return Parse(ReadJsonFile(path), path);
}

Scenario Scenario::Parse(const nlohmann::json& steps, const std::string& origin) {
  if (!steps.is_array()) {
    throw DataError(origin + ": expected a list of steps, got " + JsonKind(steps));
  }
  Scenario scenario;
  scenario.origin_ = origin;
  int number = 0;
  for (const nlohmann::json& item : steps) {
    ++number;
    std::string where = origin + ": step " + std::to_string(number);
    if (!item.is_object()) throw DataError(where + ": expected an object, got " + JsonKind(item));
    // The negated comparison also turns away NaN, which would break the ordering the sort relies
    // on.
    if (!item.contains("at") || !item["at"].is_number() || !(item["at"].get<double>() >= 0)) {
      throw DataError(where + ": \"at\": expected a number of seconds >= 0");
    }
    ScenarioStep step;
    step.number = number;
    step.at = item["at"].get<double>();
    step.source = item;
    for (const auto& [key, value] : item.items()) {
      if (!HasAction(key)) continue;
      if (!step.action.empty()) {
        throw DataError(where + ": more than one action (\"" + step.action + "\", \"" + key +
                        "\")");
      }
      step.action = key;
      step.argument = value;
    }
    if (step.action.empty()) throw DataError(where + ": no known action in " + JsonExcerpt(item));
    scenario.steps_.push_back(std::move(step));
  }
  // Stability keeps file order for steps with equal times.
  std::stable_sort(scenario.steps_.begin(), scenario.steps_.end(),
                   [](const ScenarioStep& a, const ScenarioStep& b) { return a.at < b.at; });
  return scenario;
}

void Scenario::Begin() {
  // Detaching first lets a second Begin start over with an empty log.
  Debug::RemoveSink(log_);
  log_->Clear();
  Debug::AddSink(log_);
}

namespace {
Scenario::StepObserver& GetStepObserver() {
  static Scenario::StepObserver observer;
  return observer;
}
}  // namespace

// One observer serves every scenario; setting another replaces it, and an empty one turns the
// reports off.
void Scenario::SetStepObserver(StepObserver observer) {
  GetStepObserver() = std::move(observer);
}

bool Scenario::RunDue(double now) {
  // A small tolerance so a step at 1.5 s runs in the frame that starts at 1.5 s, despite the
  // rounding of summed frame times.
  constexpr double kTolerance = 1e-9;
  while (!failure_ && next_ < steps_.size() && steps_[next_].at + delay_ <= now + kTolerance) {
    const ScenarioStep& step = steps_[next_];
    if (step.action == "await") {
      // A step still waiting returns true, so the run goes on and the same step is tried again at
      // the next call.
      if (!Awaited(step, now)) return !failure_;
      continue;
    }
    // Moved on before the action runs, so finished() is already true inside the last step's
    // action.
    ++next_;
    // A copy: the action may replace table entries while it runs.
    Action action = GetTables().actions.at(step.action).run;
    // Told before the action, so a step that then fails is reported too; an await is reported only
    // once it passes.
    if (GetStepObserver()) GetStepObserver()(step, now);
    try {
      action(step, *this);
    } catch (const std::exception& e) {
      failure_ = origin_ + ": " + Describe(step) + " failed: " + e.what();
    }
  }
  return !failure_;
}

// An "await" step holds the steps after it until its checks pass, then moves them on by as long
// as it waited; past its "within" seconds it fails with the checks' last answer.
bool Scenario::Awaited(const ScenarioStep& step, double now) {
  const double due = step.at + delay_;
  const double within = step.argument.is_object() ? step.argument.value("within", 0.0) : 0.0;
  try {
    RunExpect(step, *this);
  } catch (const std::exception& e) {
    if (now - due < within) return false;
    failure_ = origin_ + ": " + Describe(step) + " failed: not within " + Seconds(within) +
               " s: " + e.what();
    return false;
  }
  if (GetStepObserver()) GetStepObserver()(step, now);
  // An await at 2 s that passes at 3.5 s adds 1.5 to delay_, so a step written for 4 s comes due
  // at 5.5 s.
  delay_ += now - due;
  ++next_;
  return true;
}

bool Scenario::Finish(double endTime) {
  if (!failure_ && next_ < steps_.size()) {
    failure_ = origin_ + ": " + Describe(steps_[next_]) + " never ran: the run ended at " +
               Seconds(endTime) + " s";
  }
  return !failure_;
}

const std::string& Scenario::failure() const {
  static const std::string kNone;
  return failure_ ? *failure_ : kNone;
}

std::string Scenario::Describe(const ScenarioStep& step) {
  return "step " + std::to_string(step.number) + " (at " + Seconds(step.at) + " s, " + step.action +
         " " + JsonExcerpt(step.argument) + ")";
}

}  // namespace engine
