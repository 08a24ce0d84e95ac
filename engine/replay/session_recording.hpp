// Session recordings: a played session kept as a scenario file that plays back to the same run.
// The file is a JSON list with one step per line:
//   [
//   {"at": 0, "recording": {...}},              how the run started (seed, platform, settings...)
//   {"at": 0, "setting": {...}},                every scenario step the run ran, as it ran
//   {"at": 0, "frame": {"n": 1, "dt": 0.0166}}, every frame with its frame time
//   {"at": 0.5, "key": {"name": "a", "down": true}},  every input event fed between frames
//   {"at": 1.0, "digest": {"second": 0, "lines": 12, "hash": "..."}},  the trace of each second
//   {"at": 10.0, "end": {"frames": 600}}
//   ]
// Steps at the same moment run in file order, so played as a script the file repeats the run;
// a replay also takes the frame times from it and compares each second's trace with the digest.
#pragma once

#include <cstdint>
#include <fstream>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/clock.hpp"
#include "engine/input/input.hpp"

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
  // Input fed between these two calls (a window's events) is recorded.
  void BeginInput() { capturing_ = true; }
  void EndInput() { capturing_ = false; }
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

  std::ofstream out_;
  std::string path_;
  TraceDigest digest_;
  std::int64_t nextSecond_ = 0;
  std::int64_t frames_ = 0;
  bool capturing_ = false;
  std::map<std::string, float> axes_;  // last recorded value of each axis
  std::optional<Vector3> pointer_;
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

// The recording's own steps ("recording", "frame", "digest", "end", "mouse"); a second call does
// nothing.
void RegisterReplaySteps();

}  // namespace engine
