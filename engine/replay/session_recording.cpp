#include "engine/replay/session_recording.hpp"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <set>

#include "engine/core/time.hpp"
#include "engine/platform/trace.hpp"
#include "engine/scenario/scenario.hpp"

namespace engine {
namespace {

using nlohmann::json;

// Recorded frame times are sums of clock readings: a frame's start and the one before plus its
// frame time agree to within this.
constexpr double kFrameTimeTolerance = 1e-6;

// Steps a recording writes itself; a recorder never copies them from the scenario it runs.
const std::set<std::string, std::less<>> kRecordingSteps = {"recording", "frame", "digest", "end",
                                                            "expect"};

std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

bool AllFinite(const json& value) {
  if (value.is_number_float()) return std::isfinite(value.get<double>());
  if (value.is_structured()) {
    for (const json& item : value) {
      if (!AllFinite(item)) return false;
    }
  }
  return true;
}

bool IsWhole(const json& value) {
  return value.is_number_integer() ||
         (value.is_number_float() && std::floor(value.get<double>()) == value.get<double>());
}

std::int64_t SecondOf(double t) {
  return static_cast<std::int64_t>(std::floor(t));
}

struct CheckState {
  bool active = false;
  bool fail = false;
  TraceDigest digest;
  std::optional<std::string> divergence;
  std::int64_t checked = 0;
  std::vector<std::string> scenes;
  std::deque<std::string> lastLines;
};

// The summary of a replay shows this many of the trace's last lines.
constexpr std::size_t kLastLines = 8;

CheckState& Check() {
  static CheckState state;
  return state;
}

void CheckDigest(const ScenarioStep& step, Scenario&) {
  CheckState& state = Check();
  if (!state.active) return;
  const json& a = step.argument;
  if (!a.is_object() || !a.contains("second") || !IsWhole(a["second"]) || !a.contains("lines") ||
      !a.contains("hash") || !a["hash"].is_string()) {
    throw ScenarioFailure("expected {\"second\": N, \"lines\": N, \"hash\": HEX}");
  }
  const auto second = a["second"].get<std::int64_t>();
  const TraceDigest::Second replayed = state.digest.Of(second);
  const std::string hash = TraceDigest::Hex(replayed.hash);
  ++state.checked;
  if (replayed.lines == a["lines"].get<std::int64_t>() && hash == a["hash"].get<std::string>()) {
    return;
  }
  if (state.divergence) return;
  state.divergence = "second " + std::to_string(second) + " (" + std::to_string(second) + " s to " +
                     std::to_string(second + 1) + " s): recorded " +
                     std::to_string(a["lines"].get<std::int64_t>()) + " trace lines (digest " +
                     a["hash"].get<std::string>() + "), replayed " +
                     std::to_string(replayed.lines) + " (digest " + hash + ")";
  if (state.fail) {
    throw ScenarioFailure("the trace diverges from the recording in " + *state.divergence);
  }
}

}  // namespace

void TraceDigest::Add(const json& line, const std::string& text) {
  const json* t = line.is_object() && line.contains("t") ? &line["t"] : nullptr;
  const double at = t != nullptr && t->is_number() ? t->get<double>() : Time::unscaledTime();
  Second& second = seconds_[SecondOf(at)];
  ++second.lines;
  for (unsigned char c : text + "\n") {
    second.hash ^= c;
    second.hash *= 1099511628211ull;  // FNV-1a prime
  }
}

TraceDigest::Second TraceDigest::Of(std::int64_t second) const {
  auto it = seconds_.find(second);
  return it == seconds_.end() ? Second{} : it->second;
}

std::string TraceDigest::Hex(std::uint64_t hash) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

Recording Recording::Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw RecordingError(path + ": cannot read the recording: " + std::strerror(errno));
  Recording recording;
  recording.path = path;
  recording.steps = json::array();
  int number = 0;
  auto fail = [&](const std::string& why) {
    throw RecordingError(path + ":" + std::to_string(number) + ": " + why);
  };

  std::string text;
  if (!std::getline(in, text)) {
    number = 1;
    fail("the file is empty, not a recording");
  }
  number = 1;
  if (Trim(text) != "[") fail("expected \"[\" opening the recording");

  bool closed = false;
  bool moreExpected = true;  // after "[" or a step ending in a comma
  bool ended = false;
  double lastAt = 0.0;
  double lastFrameTime = 0.0;
  std::int64_t frames = 0;
  std::int64_t nextSecond = 0;
  while (std::getline(in, text)) {
    ++number;
    text = Trim(text);
    if (closed) {
      if (!text.empty()) fail("text after the closing \"]\"");
      continue;
    }
    if (text == "]") {
      if (recording.steps.empty()) fail("the recording has no steps");
      if (moreExpected) fail("a step was expected after the comma on the line before");
      if (!ended) fail("the recording has no \"end\" step before its closing \"]\"");
      closed = true;
      continue;
    }
    if (!moreExpected) fail("the step on the line before has no comma after it");
    moreExpected = !text.empty() && text.back() == ',';
    if (moreExpected) text.pop_back();
    json step = json::parse(text, nullptr, false);
    if (step.is_discarded() || !step.is_object()) fail("not a JSON step; damaged or cut short");
    if (!AllFinite(step)) fail("a number is out of range");
    if (ended) fail("a step after the \"end\" step");
    if (!step.contains("at") || !step["at"].is_number() || step["at"].get<double>() < 0) {
      fail("the step needs \"at\": a non-negative number of seconds");
    }
    const double at = step["at"].get<double>();
    if (at < lastAt)
      fail("\"at\" goes back in time (the step before was at " + std::to_string(lastAt) + " s)");
    lastAt = at;
    std::string action;
    for (const auto& [key, value] : step.items()) {
      if (key == "at" || key == "arg") continue;
      if (!action.empty()) fail("two steps on one line: \"" + action + "\" and \"" + key + "\"");
      action = key;
    }
    if (action.empty()) fail("the step names no action");
    if (!Scenario::HasAction(action)) fail("unknown step \"" + action + "\"");
    const json& argument = step[action];
    const bool first = recording.steps.empty();
    if (first != (action == "recording")) {
      fail(first ? "a recording starts with its \"recording\" step"
                 : "a second \"recording\" step");
    }

    if (action == "recording") {
      if (!argument.is_object() || argument.value("version", 0) != 1) {
        fail("\"recording\" needs an object with \"version\": 1");
      }
      recording.start = argument;
    } else if (action == "frame") {
      if (!argument.is_object() || !argument.contains("n") || !IsWhole(argument["n"]) ||
          !argument.contains("dt") || !argument["dt"].is_number() ||
          argument["dt"].get<double>() <= 0) {
        fail("\"frame\" needs {\"n\": FRAME, \"dt\": SECONDS} with a positive frame time");
      }
      if (argument["n"].get<std::int64_t>() != frames + 1) {
        fail("frame " + std::to_string(argument["n"].get<std::int64_t>()) + " where frame " +
             std::to_string(frames + 1) + " was due");
      }
      if (frames > 0 && std::fabs(lastFrameTime - at) > kFrameTimeTolerance) {
        fail("the frame starts at " + std::to_string(at) + " s but the one before ended at " +
             std::to_string(lastFrameTime) + " s");
      }
      ++frames;
      recording.frameTimes.push_back(at);
      lastFrameTime = at + argument["dt"].get<double>();
    } else if (action == "digest") {
      if (!argument.is_object() || !argument.contains("second") || !IsWhole(argument["second"]) ||
          !argument.contains("lines") || !IsWhole(argument["lines"]) ||
          argument["lines"].get<double>() < 0 || !argument.contains("hash") ||
          !argument["hash"].is_string() || argument["hash"].get<std::string>().size() != 16 ||
          argument["hash"].get<std::string>().find_first_not_of("0123456789abcdef") !=
              std::string::npos) {
        fail("\"digest\" needs {\"second\": N, \"lines\": N, \"hash\": 16 hex digits}");
      }
      const auto second = argument["second"].get<std::int64_t>();
      if (second != nextSecond) {
        fail("digest of second " + std::to_string(second) + " where second " +
             std::to_string(nextSecond) + " was due");
      }
      ++nextSecond;
      recording.digests.push_back(
          {second, argument["lines"].get<std::int64_t>(), argument["hash"], number});
    } else if (action == "end") {
      if (!argument.is_object() || !argument.contains("frames") || !IsWhole(argument["frames"]) ||
          argument["frames"].get<std::int64_t>() != frames) {
        fail("\"end\" needs {\"frames\": N} with the number of frames recorded (" +
             std::to_string(frames) + ")");
      }
      if (frames > 0 && std::fabs(lastFrameTime - at) > kFrameTimeTolerance) {
        fail("the recording ends at " + std::to_string(at) + " s but its last frame ended at " +
             std::to_string(lastFrameTime) + " s");
      }
      recording.frameTimes.push_back(at);
      ended = true;
    }
    recording.steps.push_back(std::move(step));
  }
  if (!closed) {
    fail("the recording stops here without its closing \"]\": the file is truncated");
  }
  return recording;
}

double ReplayClock::Now() const {
  if (times_.empty()) return 0.0;
  const auto last = static_cast<std::int64_t>(times_.size()) - 1;
  return times_[static_cast<std::size_t>(std::min(frames_, last))];
}

std::int64_t ReplayClock::framesLeft() const {
  return std::max<std::int64_t>(0, static_cast<std::int64_t>(times_.size()) - 1 - frames_);
}

SessionRecorder::~SessionRecorder() {
  if (started_ && !finished_) Finish(Time::unscaledTime());
}

bool SessionRecorder::Open(const std::string& path, std::string& error) {
  out_.open(path, std::ios::binary | std::ios::trunc);
  if (!out_) {
    error = "cannot write recording " + path + ": " + std::strerror(errno);
    return false;
  }
  path_ = path;
  return true;
}

void SessionRecorder::Start(const json& start) {
  if (started_ || !out_.is_open()) return;
  started_ = true;
  out_ << "[\n";
  json header = start;
  header["version"] = 1;
  Write(0.0, "recording", header);
  Scenario::SetStepObserver([this](const ScenarioStep& step, double now) {
    if (kRecordingSteps.contains(step.action)) return;
    json copy = step.source;
    copy["at"] = now;
    out_ << ",\n" << copy.dump(-1, ' ', false, json::error_handler_t::replace);
  });
  Trace::SetLineObserver(
      [this](const json& line, const std::string& text) { digest_.Add(line, text); });
  Input::SetObserver([this](const Input::Event& event) {
    if (capturing_) Record(event, Time::unscaledTime());
  });
}

void SessionRecorder::Write(double at, const std::string& action, const json& argument) {
  if (wroteStep_) out_ << ",\n";
  wroteStep_ = true;
  out_ << json{{"at", at}, {action, argument}}.dump(-1, ' ', false, json::error_handler_t::replace);
}

void SessionRecorder::WriteDigests(std::int64_t throughSecond, double at) {
  for (; nextSecond_ <= throughSecond; ++nextSecond_) {
    const TraceDigest::Second second = digest_.Of(nextSecond_);
    Write(at, "digest",
          {{"second", nextSecond_},
           {"lines", second.lines},
           {"hash", TraceDigest::Hex(second.hash)}});
  }
}

void SessionRecorder::Record(const Input::Event& event, double now) {
  using Kind = Input::Event::Kind;
  // A window feeds the mouse axes and the pointer every frame; only changes are kept.
  if (event.kind == Kind::Axis) {
    auto [it, added] = axes_.try_emplace(event.name, event.value);
    if (!added && it->second == event.value) return;
    it->second = event.value;
  } else if (event.kind == Kind::Pointer) {
    if (pointer_ && pointer_->x == event.position.x && pointer_->y == event.position.y) return;
    pointer_ = event.position;
  }
  switch (event.kind) {
    case Kind::Axis:
      Write(now, "axis", {{"name", event.name}, {"value", event.value}});
      break;
    case Kind::Button:
      Write(now, "button", {{"name", event.name}, {"down", event.down}});
      break;
    case Kind::Key:
      Write(now, "key", {{"name", event.name}, {"down", event.down}});
      break;
    case Kind::Mouse:
      Write(now, "mouse", {{"button", event.button}, {"down", event.down}});
      break;
    case Kind::Pointer:
      Write(now, "pointer", json::array({event.position.x, event.position.y}));
      break;
    case Kind::Touch:
      Write(now, "finger",
            event.down ? json{{"id", event.button},
                              {"position", json::array({event.position.x, event.position.y})}}
                       : json{{"id", event.button}, {"down", false}});
      break;
  }
}

void SessionRecorder::BeforeFrame(double now) {
  if (started_ && !finished_) WriteDigests(SecondOf(now) - 1, now);
}

void SessionRecorder::AfterFrame(double start, double end) {
  if (!started_ || finished_) return;
  ++frames_;
  Write(start, "frame", {{"n", frames_}, {"dt", end - start}});
}

void SessionRecorder::Finish(double now) {
  if (!started_ || finished_) return;
  finished_ = true;
  Scenario::SetStepObserver(nullptr);
  Trace::SetLineObserver(nullptr);
  Input::SetObserver(nullptr);
  WriteDigests(SecondOf(now), now);
  Write(now, "end", {{"frames", frames_}});
  out_ << "\n]\n";
  out_.close();
}

void ReplayCheck::Begin(bool fail) {
  CheckState& state = Check();
  state = CheckState{};
  state.active = true;
  state.fail = fail;
  Trace::SetLineObserver([](const json& line, const std::string& text) {
    CheckState& state = Check();
    state.digest.Add(line, text);
    if (line.value("event", "") == "scene" && line.contains("to_name") &&
        line["to_name"].is_string()) {
      state.scenes.push_back(line["to_name"].get<std::string>());
    }
    state.lastLines.push_back(text);
    if (state.lastLines.size() > kLastLines) state.lastLines.pop_front();
  });
}

std::vector<std::string> ReplayCheck::scenes() {
  return Check().scenes;
}

std::vector<std::string> ReplayCheck::lastLines() {
  return {Check().lastLines.begin(), Check().lastLines.end()};
}

void ReplayCheck::End() {
  Check().active = false;
  Trace::SetLineObserver(nullptr);
}

std::optional<std::string> ReplayCheck::divergence() {
  return Check().divergence;
}

std::int64_t ReplayCheck::secondsChecked() {
  return Check().checked;
}

void RegisterReplaySteps() {
  if (Scenario::HasAction("recording")) return;
  auto none = [](const ScenarioStep&, Scenario&) {};
  Scenario::RegisterAction("recording",
                           "{...}: how a recorded session started (--replay applies it)", none);
  Scenario::RegisterAction(
      "frame", "{\"n\": N, \"dt\": SECONDS}: a recorded frame (--replay plays its frame time)",
      none);
  Scenario::RegisterAction("digest",
                           "{\"second\": N, \"lines\": N, \"hash\": HEX}: the recorded trace of "
                           "that second (--replay compares it)",
                           CheckDigest);
  Scenario::RegisterAction("end", "{\"frames\": N}: the end of a recorded session", none);
  Scenario::RegisterAction(
      "mouse", "{\"button\": 0..2, \"down\": BOOL}: press or release a mouse button",
      [](const ScenarioStep& step, Scenario&) {
        const json& a = step.argument;
        if (!a.is_object() || !a.contains("button") || !a["button"].is_number_integer() ||
            a["button"].get<int>() < 0 || a["button"].get<int>() > 2 || !a.contains("down") ||
            !a["down"].is_boolean()) {
          throw ScenarioFailure("expected {\"button\": 0..2, \"down\": true|false}");
        }
        a["down"].get<bool>() ? Input::PressMouseButton(a["button"].get<int>())
                              : Input::ReleaseMouseButton(a["button"].get<int>());
      });
}

}  // namespace engine
