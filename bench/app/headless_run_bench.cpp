// Wall time of the newcomer's headless first launch (scripts/run without arguments): consent,
// the splash's three configuration stages against the sample server and the main menu, 29 s of
// game time on the virtual clock, each run from a fresh data folder in a process of its own. The
// counter "x_game_time" is game time over wall time (target: at least 400).
#include <benchmark/benchmark.h>

#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr double kGameSeconds = 29.0;

void BM_NewcomerRun(benchmark::State& state) {
  namespace fs = std::filesystem;
  const fs::path data = fs::temp_directory_path() / "robocity-headless-bench";
  const std::string command =
      std::string(ROBOCITY_BINARY_DIR) + "/app/robocity --headless --seconds " +
      std::to_string(kGameSeconds) + " --data-dir " + data.string() +
      " --script " ROBOCITY_SOURCE_DIR "/assets/scenarios/newcomer.json >/dev/null 2>&1";
  double wall = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(data);
    fs::create_directories(data);
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    const int status = std::system(command.c_str());
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(took.count());
    wall += took.count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("the newcomer run failed");
      break;
    }
  }
  fs::remove_all(data);
  if (state.iterations() > 0) {
    state.counters["x_game_time"] = kGameSeconds * static_cast<double>(state.iterations()) / wall;
  }
}
BENCHMARK(BM_NewcomerRun)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
