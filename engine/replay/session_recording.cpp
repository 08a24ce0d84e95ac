/*
 * Records a play session as a JSON array with one step per line, loads such a file back under
 * strict checks, and compares a replay with it second by second. SessionRecorder hooks itself into
 * the scenario, trace, input, pointer and network observers at Start and writes what they report,
 * while BeforeFrame, AfterFrame and Finish add digests, frames, answers and the end.
 * Recording::Load checks that order again. TraceDigest hashes trace lines on both sides, and the
 * digest steps set up by RegisterReplaySteps compare them through the CheckState that ReplayCheck
 * fills.
 */
#include "engine/replay/session_recording.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <limits>
#include <set>
#include <sstream>

#include "engine/core/time.hpp"
#include "engine/data/data_error.hpp"
#include "engine/platform/trace.hpp"
#include "engine/scenario/scenario.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/event_system.hpp"

namespace engine {
namespace {

using nlohmann::json;

// Recorded frame times are sums of clock readings: a frame's start and the one before plus its
// frame time agree to within this.
constexpr double kFrameTimeTolerance = 1e-6;

// A recording is read whole; a long session with its answers stays well below this.
constexpr std::size_t kRecordingSizeLimit = std::size_t{512} << 20;

// Steps a recording writes itself; a recorder never copies them from the scenario it runs.
const std::set<std::string, std::less<>> kRecordingSteps = {"recording", "frame",  "digest",
                                                            "end",       "answer", "expect"};

constexpr char kBase64Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Answers are kept as Base64: a body may be a picture, and a JSON text holds only UTF-8.
std::string Base64(const std::string& bytes) {
  // Each three bytes become a 24-bit group cut into four six-bit digits. Two bytes left over,
  // "Ma", give the group 4D 61 00 in hex, the digits T, W, E and one =. The reserve rounds up: 4
  // bytes need (4 + 2) / 3 * 4 = 8 characters.
  std::string text;
  text.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t left = std::min<std::size_t>(3, bytes.size() - i);
    std::uint32_t group = 0;
    for (std::size_t k = 0; k < 3; ++k) {
      group = (group << 8) | (k < left ? static_cast<unsigned char>(bytes[i + k]) : 0u);
    }
    for (std::size_t k = 0; k < 4; ++k) {
      text += k <= left ? kBase64Digits[(group >> (18 - 6 * k)) & 0x3f] : '=';
    }
  }
  return text;
}

// Strict: whole groups of four, padding only at the end; nothing when the text is not Base64.
std::optional<std::string> FromBase64(const std::string& text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::string bytes;
  bytes.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    std::uint32_t group = 0;
    int padding = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      const char c = text[i + k];
      // strchr also finds the string's closing zero, so a zero byte in the text is turned away
      // first.
      const char* digit = c == '\0' ? nullptr : std::strchr(kBase64Digits, c);
      // Padding is allowed in the last two places of the last group; it still shifts, so that the
      // digits before it keep their place in the 24 bits. "TWE=" then gives two bytes and "TQ=="
      // one.
      if (c == '=' && i + 4 == text.size() && k >= 2) {
        ++padding;
        group <<= 6;
        continue;
      }
      if (digit == nullptr || padding > 0) return std::nullopt;
      group = (group << 6) | static_cast<std::uint32_t>(digit - kBase64Digits);
    }
    for (int k = 0; k < 3 - padding; ++k) {
      bytes += static_cast<char>((group >> (16 - 8 * k)) & 0xff);
    }
  }
  return bytes;
}

bool IsPoint(const json& value) {
  return value.is_array() && value.size() == 2 && value[0].is_number() && value[1].is_number();
}

// Screen pixels per canvas unit on the UI's screen (1 without one).
float UiScale() {
  const auto screen = EventSystem::screen();
  if (!screen) return 1.0f;
  return Canvas::DefaultScaleFor(
      Vector2(static_cast<float>(screen->width), static_cast<float>(screen->height)));
}

// A pointer position from the recording: canvas units to the pixels of the UI's screen.
Vector2 ScreenPoint(const json& canvas) {
  // Undoes the division in SessionRecorder::Record: at a scale of 2, canvas [100, 50] is pixel
  // (200, 100). The argument must have passed IsPoint.
  const float scale = UiScale();
  return {canvas[0].get<float>() * scale, canvas[1].get<float>() * scale};
}

// "touch": true marks the touch screen's mouse echo of its first finger, which the recording keeps
// beside the finger's own steps: it moves the input's mouse but presses nothing on the UI.
bool TouchEcho(const json& step) {
  if (!step.contains("touch")) return false;
  if (!step["touch"].is_boolean()) throw ScenarioFailure("\"touch\" must be true or false");
  return step["touch"].get<bool>();
}

// One list for the whole process, shared by recorder and replay: the digests agree only if both
// runs left out the same prefixes. Made on first use, so that LeaveOut also works from static
// initialisers.
std::vector<std::string>& LeftOutPrefixes() {
  static std::vector<std::string> prefixes;
  return prefixes;
}

// The window's size in canvas units, rounded to the pixels a replay lays its UI out on.
json CanvasSize(PixelSize screen) {
  const Vector2 pixels(static_cast<float>(screen.width), static_cast<float>(screen.height));
  const float scale = Canvas::DefaultScaleFor(pixels);
  return json::array({std::lround(pixels.x / scale), std::lround(pixels.y / scale)});
}

// Reads a canvas size back, rounded to whole pixels, or gives nothing unless both sides lie from 1
// to 100000. The negated >= also turns NaN away, and checking the range before rounding keeps the
// casts to int from overflowing.
std::optional<PixelSize> CanvasScreen(const json& size) {
  if (!IsPoint(size) || !(size[0].get<double>() >= 1.0) || !(size[1].get<double>() >= 1.0) ||
      size[0].get<double>() > 100000.0 || size[1].get<double>() > 100000.0) {
    return std::nullopt;
  }
  return PixelSize{static_cast<int>(std::lround(size[0].get<double>())),
                   static_cast<int>(std::lround(size[1].get<double>()))};
}

std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// A whole number that fits an int64 exactly: 3, or 3.0 as a float.
bool IsWhole(const json& value) {
  // Unsigned comes first because is_number_integer is true for it too, and a value above the int64
  // maximum would wrap in the later get. Floats are held to 2 to the power 53, up to which a
  // double has every whole number.
  if (value.is_number_unsigned()) {
    return value.get<std::uint64_t>() <=
           static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  }
  return value.is_number_integer() ||
         (value.is_number_float() && std::floor(value.get<double>()) == value.get<double>() &&
          std::fabs(value.get<double>()) <= 9007199254740992.0);
}

// Floor rather than a cast, which would round towards zero and put -0.5 in second 0 together with
// 0.5.
std::int64_t SecondOf(double t) {
  return static_cast<std::int64_t>(std::floor(t));
}

// What a running replay has gathered: the trace observer set by ReplayCheck::Begin adds to digest,
// scenes and lastLines, and CheckDigest compares and notes the result in checked and divergence.
// It outlives ReplayCheck::End, so the results can be read afterwards.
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

// The action of a digest step: compares the replay's lines of one second with the recorded count
// and hash. The step has to run when that second is over; the recorder writes it at the first
// BeforeFrame after it, or at Finish.
void CheckDigest(const ScenarioStep& step, Scenario&) {
  CheckState& state = Check();
  // Without a check under way the step does nothing, not even look at its argument.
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
  // Just the first divergence is kept, since later seconds may differ as a result of it. Without
  // fail the replay goes on and still counts the seconds.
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

// A prefix given twice is kept once. Call it before lines are added: Add looks at the list line by
// line, so a line hashed earlier stays in its digest.
void TraceDigest::LeaveOut(std::string prefix) {
  auto& prefixes = LeftOutPrefixes();
  if (std::find(prefixes.begin(), prefixes.end(), prefix) == prefixes.end()) {
    prefixes.push_back(std::move(prefix));
  }
}

// Applies to lines with a level and a string text; a line of another shape is always kept. rfind
// from position 0 tests the start of the text and nothing further on.
bool TraceDigest::LeftOut(const json& line) {
  if (!line.is_object() || !line.contains("level") || !line.contains("text") ||
      !line["text"].is_string()) {
    return false;
  }
  const std::string& text = line["text"].get_ref<const std::string&>();
  return std::any_of(LeftOutPrefixes().begin(), LeftOutPrefixes().end(),
                     [&](const std::string& prefix) { return text.rfind(prefix, 0) == 0; });
}

// Files a line under the second of its own t, or of the current time when it has none, and hashes
// it into that second's running FNV-1a value. The hash depends on order, so the same lines in
// another order count as a difference.
void TraceDigest::Add(const json& line, const std::string& text) {
  if (LeftOut(line)) return;
  const json* t = line.is_object() && line.contains("t") ? &line["t"] : nullptr;
  const double at = t != nullptr && t->is_number() ? t->get<double>() : Time::unscaledTime();
  Second& second = seconds_[SecondOf(at)];
  ++second.lines;
  // The newline marks where a line ends: without it the lines "ab", "c" and "a", "bc" would hash
  // alike.
  for (unsigned char c : text + "\n") {
    second.hash ^= c;
    second.hash *= 1099511628211ull;  // FNV-1a prime
  }
}

TraceDigest::Second TraceDigest::Of(std::int64_t second) const {
  auto it = seconds_.find(second);
  return it == seconds_.end() ? Second{} : it->second;
}

// Sixteen digits and the closing zero fill the buffer. The leading zeros matter: Load wants
// exactly 16 lower-case digits, and CheckDigest compares the text.
std::string TraceDigest::Hex(std::uint64_t hash) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

// Reads the file line by line, so an error names its line, and goes through the checks in file
// order; a failed check throws RecordingError, and no partly read recording is returned. The step
// actions must be registered first, or their lines are refused as unknown steps.
Recording Recording::Load(const std::string& path) {
  std::string content;
  try {
    content = ReadTextFile(path, kRecordingSizeLimit);
  } catch (const DataError& e) {
    throw RecordingError(e.what());
  }
  std::istringstream in(std::move(content));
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
  // The time the last frame ended, its start plus its dt, not its length.
  double lastFrameTime = 0.0;
  std::int64_t frames = 0;
  // Digests must start at second 0 and leave no second out, silent ones included.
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
    // A comma is noted and cut off, leaving one JSON value to parse; whether the comma was right
    // is known only at the next line.
    moreExpected = !text.empty() && text.back() == ',';
    if (moreExpected) text.pop_back();
    json step;
    try {
      step = ParseJsonText(text, path, number);
    } catch (const DataError& e) {
      throw RecordingError(std::string(e.what()) + "; not a JSON step, damaged or cut short");
    }
    if (!step.is_object()) fail("not a JSON step; damaged or cut short");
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
    // True in both wrong cases: a first step that is not "recording", and a later one that is.
    if (first != (action == "recording")) {
      fail(first ? "a recording starts with its \"recording\" step"
                 : "a second \"recording\" step");
    }

    if (action == "recording") {
      const std::string where = path + ":" + std::to_string(number);
      try {
        if (!argument.is_object() || !argument.contains("version") ||
            ReadInteger<int>(argument["version"], where, "version") != 1) {
          fail("\"recording\" needs an object with \"version\": 1");
        }
        recording.answersRecorded =
            argument.contains("answers") && ReadBool(argument["answers"], where, "answers");
      } catch (const DataError& e) {
        throw RecordingError(e.what());
      }
      recording.start = argument;
      if (argument.contains("canvas")) {
        recording.canvas = CanvasScreen(argument["canvas"]);
        if (!recording.canvas) fail("\"canvas\" needs [W, H], each from 1 to 100000");
      }
    } else if (action == "frame") {
      if (!argument.is_object() || !argument.contains("n") || !IsWhole(argument["n"]) ||
          !argument.contains("dt") || !argument["dt"].is_number() ||
          argument["dt"].get<double>() <= 0) {
        fail("\"frame\" needs {\"n\": FRAME, \"dt\": SECONDS} with a positive frame time");
      }
      // Frames count from 1 without gaps, so a lost line shows here.
      if (argument["n"].get<std::int64_t>() != frames + 1) {
        fail("frame " + std::to_string(argument["n"].get<std::int64_t>()) + " where frame " +
             std::to_string(frames + 1) + " was due");
      }
      // A frame at 1.000 with a dt of 0.016 must be followed by one at 1.016, give or take the
      // tolerance. The first frame has none before it to match.
      if (frames > 0 && std::fabs(lastFrameTime - at) > kFrameTimeTolerance) {
        fail("the frame starts at " + std::to_string(at) + " s but the one before ended at " +
             std::to_string(lastFrameTime) + " s");
      }
      ++frames;
      // The frame's start; the end step adds the end of the last frame, so N frames leave N + 1
      // times.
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
    } else if (action == "answer") {
      if (!argument.is_object() || !argument.contains("frame") || !IsWhole(argument["frame"]) ||
          !argument.contains("url") || !argument["url"].is_string() || !argument.contains("code") ||
          !argument["code"].is_number_integer() || !argument.contains("body") ||
          !argument["body"].is_string() || !argument.contains("error") ||
          !argument["error"].is_string()) {
        fail(
            "\"answer\" needs {\"frame\": N, \"url\": URL, \"code\": STATUS, \"body\": BASE64, "
            "\"error\": TEXT}");
      }
      // Answers come in the order of their frames and after the step of the frame they belong to,
      // as AfterFrame writes them. Several may share a frame, so an equal number passes.
      const auto frame = argument["frame"].get<std::int64_t>();
      const std::int64_t lastFrame = recording.answers.empty() ? 0 : recording.answers.back().frame;
      if (frame < lastFrame || frame > frames) {
        fail("an answer in frame " + std::to_string(frame) + " where frames " +
             std::to_string(lastFrame) + " to " + std::to_string(frames) + " were possible");
      }
      auto body = FromBase64(argument["body"].get<std::string>());
      if (!body) fail("the answer's body is not Base64");
      recording.answers.push_back({frame, argument["url"].get<std::string>(),
                                   argument["code"].get<long>(), std::move(*body),
                                   argument["error"].get<std::string>()});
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
    // Steps of other actions are kept with just their time and name checked; those registered
    // below check their arguments when they run. argument points into step and must not be used
    // after the move.
    recording.steps.push_back(std::move(step));
  }
  if (!closed) {
    fail("the recording stops here without its closing \"]\": the file is truncated");
  }
  return recording;
}

// frames_ is an index into times_, held at the last entry once the frames run out. With times 0,
// 0.016 and 0.033 there are two frames: at frames_ = 2, Now() is 0.033 and framesLeft() is 0.
double ReplayClock::Now() const {
  if (times_.empty()) return 0.0;
  const auto last = static_cast<std::int64_t>(times_.size()) - 1;
  return times_[static_cast<std::size_t>(std::min(frames_, last))];
}

std::int64_t ReplayClock::framesLeft() const {
  return std::max<std::int64_t>(0, static_cast<std::int64_t>(times_.size()) - 1 - frames_);
}

// Besides closing the array, Finish takes out the observers, whose lambdas hold this and must not
// outlive it.
SessionRecorder::~SessionRecorder() {
  if (started_ && !finished_) Finish(Time::unscaledTime());
}

// Separate from Start, so a bad path is reported before anything is hooked up. Binary mode keeps
// line ends the same on each platform.
bool SessionRecorder::Open(const std::string& path, std::string& error) {
  out_.open(path, std::ios::binary | std::ios::trunc);
  if (!out_) {
    error = "cannot write recording " + path + ": " + std::strerror(errno);
    return false;
  }
  path_ = path;
  return true;
}

// Writes the header and hooks up the observers; does nothing without an open file or a second
// time. The header goes out before the observers are set, since Load demands it as the first step.
void SessionRecorder::Start(const json& start) {
  if (started_ || !out_.is_open()) return;
  started_ = true;
  out_ << "[\n";
  json header = start;
  header["version"] = 1;
  header["answers"] = true;
  screen_ = EventSystem::screen();
  if (screen_) header["canvas"] = CanvasSize(*screen_);
  Write(0.0, "recording", header);
  // Steps the scenario runs are copied with the time the observer is given in place of their own.
  // The comma is written outright because the header already stands before them.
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
  Pointer::SetObserver([this](const PointerEvent& event) {
    if (capturing_) Record(event, Time::unscaledTime());
  });
  // Held back until AfterFrame, because Load accepts an answer only after its frame's step.
  HttpLoader::SetAnswerObserver([this](const HttpAnswer& answer) { answers_.push_back(answer); });
}

void SessionRecorder::EndInput(double now) {
  capturing_ = false;
  if (started_ && !finished_) NoteScreen(now);
}

// Writes a canvas step when the UI's screen has changed since the last one noted; a missing screen
// is no change.
void SessionRecorder::NoteScreen(double now) {
  const auto screen = EventSystem::screen();
  if (!screen || screen == screen_) return;
  screen_ = screen;
  Write(now, "canvas", CanvasSize(*screen));
}

void SessionRecorder::Record(const PointerEvent& event, double now) {
  // A press is mapped on the UI's screen as it stands: a resize goes before it.
  NoteScreen(now);
  const float scale = UiScale();
  const json canvas = json::array({event.position.x / scale, event.position.y / scale});
  // The pointer's position goes with the event; the input's own copy of it is not kept twice.
  pointer_ = Vector3(event.position.x, event.position.y, 0.f);
  json step = event.kind == PointerEvent::Kind::Move
                  ? json{{"canvas", canvas}}
                  : json{{"button", event.button},
                         {"down", event.kind == PointerEvent::Kind::Press},
                         {"canvas", canvas}};
  if (event.touchEcho) step["touch"] = true;
  Write(now, event.kind == PointerEvent::Kind::Move ? "move" : "press", step);
}

void SessionRecorder::WriteAnswers(double at) {
  for (const HttpAnswer& answer : answers_) {
    Write(at, "answer",
          {{"frame", answer.frame},
           {"url", answer.url},
           {"code", answer.responseCode},
           {"body", Base64(answer.body)},
           {"error", answer.error}});
  }
  answers_.clear();
}

// Puts the comma before each step but the first, so the last is left without one for the closing
// bracket. An indent of -1 keeps a step on one line, which Load relies on, and bytes that are not
// UTF-8 are replaced where dump would otherwise throw.
void SessionRecorder::Write(double at, const std::string& action, const json& argument) {
  if (wroteStep_) out_ << ",\n";
  wroteStep_ = true;
  out_ << json{{"at", at}, {action, argument}}.dump(-1, ' ', false, json::error_handler_t::replace);
}

// Writes the digests not yet written up to and including throughSecond, silent seconds too. With
// nextSecond_ at 3 and a frame starting at 5.2, BeforeFrame asks for 4 and gets 3 and 4; second 5
// can still grow.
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
    // try_emplace leaves a known axis as it was and inserts a new one, so an axis's first value is
    // written even if it is 0.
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
    case Kind::Touch: {
      // In canvas units, as the pointer's presses are, so a replay's screen size does not matter.
      if (event.down) NoteScreen(now);
      const float scale = UiScale();
      Write(now, "finger",
            event.down ? json{{"id", event.button},
                              {"canvas",
                               json::array({event.position.x / scale, event.position.y / scale})}}
                       : json{{"id", event.button}, {"down", false}});
      break;
    }
  }
}

void SessionRecorder::BeforeFrame(double now) {
  if (started_ && !finished_) WriteDigests(SecondOf(now) - 1, now);
}

// Called when the frame is over, but the step is stamped with its start, which Load compares with
// the end of the frame before. The answers follow the frame step, never the other way round.
void SessionRecorder::AfterFrame(double start, double end) {
  if (!started_ || finished_) return;
  ++frames_;
  Write(start, "frame", {{"n", frames_}, {"dt", end - start}});
  WriteAnswers(start);
}

// Takes the observers out first, so they write nothing more, then adds held answers, the digests
// up to and including the running second, and the end step. If frames were recorded, now has to be
// the end of the last one within the tolerance, or Load refuses the file.
void SessionRecorder::Finish(double now) {
  if (!started_ || finished_) return;
  finished_ = true;
  Scenario::SetStepObserver(nullptr);
  Trace::SetLineObserver(nullptr);
  Input::SetObserver(nullptr);
  Pointer::SetObserver(nullptr);
  HttpLoader::SetAnswerObserver(nullptr);
  WriteAnswers(now);
  WriteDigests(SecondOf(now), now);
  Write(now, "end", {{"frames", frames_}});
  out_ << "\n]\n";
  out_.close();
}

// Starts from an empty state, dropping the results of an earlier replay. With fail set, the first
// divergence throws out of its digest step.
void ReplayCheck::Begin(bool fail) {
  CheckState& state = Check();
  state = CheckState{};
  state.active = true;
  state.fail = fail;
  Trace::SetLineObserver([](const json& line, const std::string& text) {
    CheckState& state = Check();
    // Add would skip such a line itself; the test here keeps it out of scenes and lastLines too.
    if (TraceDigest::LeftOut(line)) return;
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

// Digest steps do nothing from here on, while divergence, scenes and the count stay until the next
// Begin.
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
  // Checks for one of the actions and takes the rest as registered with it.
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
  Scenario::RegisterAction("answer",
                           "{\"frame\": N, \"url\": URL, ...}: a recorded network answer "
                           "(--replay hands it to the request in that frame)",
                           none);
  Scenario::RegisterAction("canvas",
                           "[W, H]: the window's size in canvas units (the UI is laid out on it)",
                           [](const ScenarioStep& step, Scenario&) {
                             auto screen = CanvasScreen(step.argument);
                             if (!screen)
                               throw ScenarioFailure("expected [W, H], each from 1 to 100000");
                             // Uses the canvas size as the screen's pixels, so later positions in
                             // canvas units are scaled for this screen.
                             EventSystem::SetScreen(*screen);
                           });
  Scenario::RegisterAction(
      "press",
      "{\"button\": 0..2, \"down\": BOOL, \"canvas\": [X, Y]}: a pointer press or release at "
      "a point of the canvas (with \"touch\": true a touch screen's echo of its first finger: "
      "the input's mouse only)",
      [](const ScenarioStep& step, Scenario&) {
        // Each test guards the next read: get on a value of the wrong type would throw a JSON
        // error instead of this message. The button is checked as int64 before it is narrowed to
        // int.
        const json& a = step.argument;
        if (!a.is_object() || !a.contains("button") || !a["button"].is_number_integer() ||
            a["button"].get<std::int64_t>() < 0 || a["button"].get<std::int64_t>() > 2 ||
            !a.contains("down") || !a["down"].is_boolean() || !a.contains("canvas") ||
            !IsPoint(a["canvas"])) {
          throw ScenarioFailure(
              "expected {\"button\": 0..2, \"down\": true|false, \"canvas\": [x, y]}");
        }
        Pointer::Feed(
            {a["down"].get<bool>() ? PointerEvent::Kind::Press : PointerEvent::Kind::Release,
             a["button"].get<int>(), ScreenPoint(a["canvas"]), TouchEcho(a)});
      });
  Scenario::RegisterAction(
      "move", "{\"canvas\": [X, Y]}: the pointer moves to a point of the canvas",
      [](const ScenarioStep& step, Scenario&) {
        const json& a = step.argument;
        if (!a.is_object() || !a.contains("canvas") || !IsPoint(a["canvas"])) {
          throw ScenarioFailure("expected {\"canvas\": [x, y]}");
        }
        Pointer::Feed({PointerEvent::Kind::Move, 0, ScreenPoint(a["canvas"]), TouchEcho(a)});
      });
  // Goes to Input alone, unlike press, which feeds the Pointer and carries a position.
  Scenario::RegisterAction(
      "mouse", "{\"button\": 0..2, \"down\": BOOL}: press or release a mouse button",
      [](const ScenarioStep& step, Scenario&) {
        const json& a = step.argument;
        if (!a.is_object() || !a.contains("button") || !a["button"].is_number_integer() ||
            a["button"].get<std::int64_t>() < 0 || a["button"].get<std::int64_t>() > 2 ||
            !a.contains("down") || !a["down"].is_boolean()) {
          throw ScenarioFailure("expected {\"button\": 0..2, \"down\": true|false}");
        }
        a["down"].get<bool>() ? Input::PressMouseButton(a["button"].get<int>())
                              : Input::ReleaseMouseButton(a["button"].get<int>());
      });
}

}  // namespace engine
