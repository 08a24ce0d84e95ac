// Wall time of the newcomer's headless first launch (scripts/run without arguments): consent,
// the splash's three configuration stages against the sample server and the main menu, 29 s of
// game time on the virtual clock, each run from a fresh data folder in a process of its own.
// Each iteration also starts and quits the game with no game time, which is what loading the
// executable and its libraries costs. Counters: "x_game_time" is game time over the whole run's
// wall time (target: at least 400), "x_game_time_loop" the same without the start-up, and
// "startup_ms" the start-and-quit time.
#include <benchmark/benchmark.h>

#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr double kGameSeconds = 29.0;

// Seconds of wall time the command took; negative when it failed.
double Run(const std::string& command) {
  const auto start = std::chrono::steady_clock::now();
  const int status = std::system(command.c_str());
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? took.count() : -1.0;
}

void BM_NewcomerRun(benchmark::State& state) {
  namespace fs = std::filesystem;
  const fs::path data = fs::temp_directory_path() / "robocity-headless-bench";
  const std::string game =
      std::string(ROBOCITY_BINARY_DIR) + "/app/robocity --headless --data-dir " + data.string();
  const std::string newcomer = game + " --seconds " + std::to_string(kGameSeconds) +
                               " --script " ROBOCITY_SOURCE_DIR
                               "/assets/scenarios/newcomer.json >/dev/null 2>&1";
  const std::string startAndQuit = game + " --seconds 0 >/dev/null 2>&1";
  double wall = 0;
  double startup = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(data);
    fs::create_directories(data);
    const double quit = Run(startAndQuit);
    fs::remove_all(data);
    fs::create_directories(data);
    state.ResumeTiming();
    const double took = Run(newcomer);
    if (took < 0 || quit < 0) {
      state.SkipWithError("the game run failed");
      break;
    }
    state.SetIterationTime(took);
    wall += took;
    startup += quit;
  }
  fs::remove_all(data);
  if (state.iterations() > 0 && wall > 0) {
    const double runs = static_cast<double>(state.iterations());
    state.counters["x_game_time"] = kGameSeconds * runs / wall;
    state.counters["x_game_time_loop"] = kGameSeconds * runs / (wall - startup);
    state.counters["startup_ms"] = 1000.0 * startup / runs;
  }
}
BENCHMARK(BM_NewcomerRun)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
