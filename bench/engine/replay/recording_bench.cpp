// Session recordings: what recording costs a frame (a frame step, an input now and then, the
// per-second digests), and how fast a long recording is read back and checked before a replay.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/input/input.hpp"
#include "engine/replay/session_recording.hpp"
#include "engine/scenario/scenario.hpp"

namespace {

namespace fs = std::filesystem;
constexpr double kFrame = 1.0 / 60.0;

class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (fs::temp_directory_path() / "robocity-bench-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~ScratchFolder() { fs::remove_all(path_); }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  [[nodiscard]] fs::path File(const std::string& name) const { return path_ / name; }

 private:
  fs::path path_;
};

void RegisterSteps() {
  engine::RegisterScenarioSteps();
  engine::RegisterReplaySteps();
}

// One recorded frame: the digests due, a key every 30 frames (when `keys`), the frame step. The
// input's moment is the frame loop's clock, which stands still here: a file with keys in it would
// not load, so the long recording has none.
void RecordFrame(engine::SessionRecorder& recorder, std::int64_t n, bool keys = true) {
  const double start = static_cast<double>(n) * kFrame;
  recorder.BeforeFrame(start);
  recorder.BeginInput();
  if (keys && n % 30 == 0) engine::Input::PressKey("w");
  recorder.EndInput(start);
  recorder.AfterFrame(start, start + kFrame);
}

void BM_RecordFrame(benchmark::State& state) {
  RegisterSteps();
  ScratchFolder folder;
  engine::SessionRecorder recorder;
  std::string error;
  if (!recorder.Open(folder.File("bench.recording.json").string(), error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  recorder.Start({{"seed", 1}, {"settings", nlohmann::json::array()}});
  std::int64_t n = 0;
  for (auto _ : state) RecordFrame(recorder, n++);
  recorder.Finish(static_cast<double>(n) * kFrame);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RecordFrame)->Unit(benchmark::kMicrosecond);

// Ten minutes at 60 frames a second, read back with every line checked.
void BM_LoadTenMinuteRecording(benchmark::State& state) {
  RegisterSteps();
  ScratchFolder folder;
  const fs::path path = folder.File("long.recording.json");
  constexpr std::int64_t kFrames = 10 * 60 * 60;
  {
    engine::SessionRecorder recorder;
    std::string error;
    if (!recorder.Open(path.string(), error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    recorder.Start({{"seed", 1}, {"settings", nlohmann::json::array()}});
    for (std::int64_t n = 0; n < kFrames; ++n) RecordFrame(recorder, n, false);
    recorder.Finish(static_cast<double>(kFrames) * kFrame);
  }
  for (auto _ : state) {
    engine::Recording recording = engine::Recording::Load(path.string());
    benchmark::DoNotOptimize(recording.frameTimes.size());
  }
  state.counters["frames"] = static_cast<double>(kFrames);
  state.counters["MB"] = static_cast<double>(fs::file_size(path)) / 1e6;
  state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_LoadTenMinuteRecording)->Unit(benchmark::kMillisecond);

}  // namespace
