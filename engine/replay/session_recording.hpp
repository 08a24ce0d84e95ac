// Session recordings: a played session kept as a scenario file that plays back to the same run.
// The file is a JSON list with one step per line:
//   [
//   {"at": 0, "recording": {...}},              how the run started (seed, platform, settings...)
//   {"at": 0, "setting": {...}},                every scenario step the run ran, as it ran
//   {"at": 0, "frame": {"n": 1, "dt": 0.0166}}, every frame with its frame time
//   {"at": 0.5, "key": {"name": "a", "down": true}},  every input event fed between frames
//   {"at": 0.5, "press": {"button": 0, "down": true, "canvas": [640, 360]}},  the window's pointer
//   {"at": 0.5, "finger": {"id": 1, "canvas": [200, 140]}},  each finger, a pointer of the UI too
//   {"at": 0.5, "answer": {"frame": 31, "url": "...", "code": 200, "body": BASE64, "error": ""}},
//                                                every http(s) answer, after the frame it came in
//   {"at": 1.0, "digest": {"second": 0, "lines": 12, "hash": "..."}},  the trace of each second
//   {"at": 10.0, "end": {"frames": 600}}
//   ]
// Steps at the same moment run in file order, so played as a script the file repeats the run;
// a replay also takes the frame times and the network's answers from it and compares each
// second's trace with the digest.
//
// Pointer positions are in units of the reference canvas (the layout every scene is drawn on,
// scaled to the window as the canvases are), and "canvas" steps give the window's size in those
// units: a replay lays its UI out on that size, so a press lands on the same button whatever
// window it was made in. On a touch screen the system echoes the first finger as the mouse; its
// "press" and "move" steps carry "touch": true and move only the input's mouse, the finger's own
// steps pressing the UI.
#pragma once

#include <cstdint>
#include <deque>
#include <fstream>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/input/input.hpp"
#include "engine/input/pointer.hpp"
#include "engine/io/http_loader.hpp"
#include "engine/platform/clock.hpp"
#include "engine/platform/window.hpp"

namespace engine {

// A recording that cannot be played: the message names the file and the line.
class RecordingError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The trace of a run, one digest per second of unscaled time (a line's "t" decides its second).
class TraceDigest {
 public:
  struct Second {
    std::int64_t lines = 0;
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a offset basis
  };
  void Add(const nlohmann::json& line, const std::string& text);
  [[nodiscard]] Second Of(std::int64_t second) const;
  [[nodiscard]] static std::string Hex(std::uint64_t hash);

  // Log lines starting with `prefix` come from outside the game (a server a scenario runs, whose
  // lines arrive whenever its process prints them, and not at all when a replay feeds its
  // answers): no digest counts them.
  static void LeaveOut(std::string prefix);
  [[nodiscard]] static bool LeftOut(const nlohmann::json& line);

 private:
  std::map<std::int64_t, Second> seconds_;
};

struct RecordedDigest {
  std::int64_t second = 0;
  std::int64_t lines = 0;
  std::string hash;
  int line = 0;  // line of the file
};

// A recording read back and checked line by line.
struct Recording {
  std::string path;
  nlohmann::json start;  // the "recording" step's object
  nlohmann::json steps;  // every step, for Scenario::Parse
  // Unscaled time at the start of each frame, then at the end of the last one.
  std::vector<double> frameTimes;
  std::vector<RecordedDigest> digests;
  // The http(s) answers in the order they arrived; answersRecorded is false for a recording
  // made before answers were kept (its replay asks the network).
  std::deque<HttpAnswer> answers;
  bool answersRecorded = false;
  // The window's size in canvas units at the start; none for a headless recording.
  std::optional<PixelSize> canvas;

  // Throws RecordingError for a missing, damaged, truncated or inconsistent file.
  [[nodiscard]] static Recording Load(const std::string& path);
};

// Plays the recorded frame times: frame n starts where the recording's frame n started.
class ReplayClock final : public Clock {
 public:
  explicit ReplayClock(std::vector<double> frameTimes) : times_(std::move(frameTimes)) {}
  [[nodiscard]] double Now() const override;
  void BeginFrame() override { ++frames_; }
  [[nodiscard]] std::int64_t framesLeft() const;

 private:
  std::vector<double> times_;
  std::int64_t frames_ = 0;
};

// Writes a recording while the run goes on. Start hooks the scenario runner and the trace; the
// driver of the run calls the rest around each frame.
class SessionRecorder {
 public:
  SessionRecorder() = default;
  ~SessionRecorder();
  SessionRecorder(const SessionRecorder&) = delete;
  SessionRecorder& operator=(const SessionRecorder&) = delete;

  // Creates the file; false with the reason in error.
  bool Open(const std::string& path, std::string& error);
  // Writes how the run started and starts listening.
  void Start(const nlohmann::json& start);
  // Input fed between these two calls (a window's events) is recorded, and at the end a change
  // of the UI's screen.
  void BeginInput() { capturing_ = true; }
  void EndInput(double now);
  // Before a frame, at unscaled time now: the digests of the seconds that are over.
  void BeforeFrame(double now);
  void AfterFrame(double start, double end);
  // The last digests and the end; later calls do nothing.
  void Finish(double now);
  [[nodiscard]] bool open() const { return out_.is_open(); }

 private:
  void Write(double at, const std::string& action, const nlohmann::json& argument);
  void WriteDigests(std::int64_t throughSecond, double at);
  void Record(const Input::Event& event, double now);
  void Record(const PointerEvent& event, double now);
  void WriteAnswers(double at);
  // A "canvas" step when the UI's screen changed since the last one.
  void NoteScreen(double now);

  std::ofstream out_;
  std::string path_;
  TraceDigest digest_;
  std::int64_t nextSecond_ = 0;
  std::int64_t frames_ = 0;
  bool capturing_ = false;
  std::map<std::string, float> axes_;  // last recorded value of each axis
  std::optional<Vector3> pointer_;
  std::optional<PixelSize> screen_;  // the UI's screen when the last "canvas" step was written
  std::vector<HttpAnswer> answers_;  // arrived in the frame that is running
  bool wroteStep_ = false;
  bool started_ = false;
  bool finished_ = false;
};

// A replay in progress: its own trace digest, checked against the recording's at every "digest"
// step. With `fail` a divergence fails the step; either way the first one is kept.
class ReplayCheck {
 public:
  static void Begin(bool fail);
  static void End();
  // "second 3 (3 s to 4 s): recorded 12 lines (hash ...), replayed 11 lines (hash ...)".
  [[nodiscard]] static std::optional<std::string> divergence();
  [[nodiscard]] static std::int64_t secondsChecked();
  // What the replayed trace showed: the scenes entered, in order, and its last lines.
  [[nodiscard]] static std::vector<std::string> scenes();
  [[nodiscard]] static std::vector<std::string> lastLines();
};

// The recording's own steps ("recording", "frame", "digest", "end", "answer", "mouse", "press",
// "move", "canvas"); a second call does nothing.
void RegisterReplaySteps();

}  // namespace engine
