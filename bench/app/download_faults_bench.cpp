// Peak memory of the game through a broken server: the headless splash run of the download
// fault tests (consent given, 30 s of game time) against the test's own loopback server, which
// breaks the account or the global download (50 MiB with and without length, trickle, redirect
// loop, redirect to file://, gzip bomb, broken chunking, empty body, reset mid-body), and once
// with both served whole. Each run is a process of its own; the counter "max_rss_MB" is its
// peak resident memory as the kernel counts it (the larger of two runs), and "over_clean_MB"
// what the fault adds to the clean run's peak: a broken download should cost little more than
// the body it is given up at.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "tests/scenario/fault_server.hpp"
#include "tests/startup/sample_configuration.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using scenariotest::Fault;
using scenariotest::FaultServer;
using startuptest::SampleConfiguration;

struct FaultCase {
  const char* name;
  const char* path;  // the faulted download; one never asked for in the clean run
  Fault fault;
};

const FaultCase kCases[] = {
    {"Clean", "/never-asked", Fault::EmptyBody},
    {"AccountHugeWithLength", "/account.xml", Fault::HugeWithLength},
    {"AccountHugeWithoutLength", "/account.xml", Fault::HugeWithoutLength},
    {"AccountTrickle", "/account.xml", Fault::Trickle},
    {"AccountRedirectLoop", "/account.xml", Fault::RedirectLoop},
    {"AccountRedirectToFile", "/account.xml", Fault::RedirectToFile},
    {"AccountGzipBomb", "/account.xml", Fault::GzipBomb},
    {"AccountBrokenChunking", "/account.xml", Fault::BrokenChunking},
    {"AccountEmptyBody", "/account.xml", Fault::EmptyBody},
    {"AccountResetMidBody", "/account.xml", Fault::ResetMidBody},
    {"GlobalHugeWithLength", "/global.xml", Fault::HugeWithLength},
    {"GlobalHugeWithoutLength", "/global.xml", Fault::HugeWithoutLength},
    {"GlobalTrickle", "/global.xml", Fault::Trickle},
    {"GlobalRedirectLoop", "/global.xml", Fault::RedirectLoop},
    {"GlobalRedirectToFile", "/global.xml", Fault::RedirectToFile},
    {"GlobalGzipBomb", "/global.xml", Fault::GzipBomb},
    {"GlobalBrokenChunking", "/global.xml", Fault::BrokenChunking},
    {"GlobalEmptyBody", "/global.xml", Fault::EmptyBody},
    {"GlobalResetMidBody", "/global.xml", Fault::ResetMidBody},
};

struct RunResult {
  double seconds = 0;
  long maxRssKiB = 0;
};

// Runs the game without a shell, so the resource use wait4 reports is the game's own.
std::optional<RunResult> RunGame(const std::vector<std::string>& arguments, const fs::path& out) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return std::nullopt;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return std::nullopt;
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return RunResult{took.count(), usage.ru_maxrss};
}

// One splash run against a fresh copy of the sample build served with the fault.
std::optional<RunResult> RunThroughFault(const FaultCase& row) {
  const fs::path scratch =
      fs::temp_directory_path() / ("robocity-fault-bench-" + std::to_string(getpid()));
  fs::remove_all(scratch);
  fs::create_directories(scratch / "data");
  fs::copy(startuptest::kShipped, scratch / "StreamingAssets", fs::copy_options::recursive);
  std::optional<RunResult> result;
  {
    FaultServer server(0, scratch / "served", row.path, row.fault);
    if (server.listening()) {
      const SampleConfiguration sample = SampleConfiguration::Make(scratch);
      std::ofstream(sample.served / "connectivity-check.html") << "<html>ok</html>";
      std::ofstream(scratch / "script.json")
          << R"([{"at": 0.0, "setting": {"key": "ConsentAd", "int": 1}}])";
      result =
          RunGame({std::string(ROBOCITY_BINARY_DIR) + "/app/robocity", "--headless", "--seconds",
                   "30", "--data-dir", (scratch / "data").string(), "--streaming-assets",
                   sample.shipped.string(), "--config-server-port", std::to_string(server.port()),
                   "--script", (scratch / "script.json").string()},
                  scratch / "run.out");
    }
  }
  fs::remove_all(scratch);
  return result;
}

long cleanPeakKiB = 0;

void BM_SplashThroughFault(benchmark::State& state, const FaultCase& row) {
  long peak = 0;
  for (auto _ : state) {
    const std::optional<RunResult> run = RunThroughFault(row);
    if (!run) {
      state.SkipWithError("the game run failed");
      return;
    }
    state.SetIterationTime(run->seconds);
    peak = std::max(peak, run->maxRssKiB);
  }
  if (row.path == std::string("/never-asked")) cleanPeakKiB = peak;
  state.counters["max_rss_MB"] = static_cast<double>(peak) / 1024.0;
  if (cleanPeakKiB > 0) {
    state.counters["over_clean_MB"] = static_cast<double>(peak - cleanPeakKiB) / 1024.0;
  }
}

const bool kRegistered = [] {
  for (const FaultCase& row : kCases) {
    benchmark::RegisterBenchmark((std::string("BM_SplashThroughFault/") + row.name).c_str(),
                                 BM_SplashThroughFault, row)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(2);
  }
  return true;
}();

}  // namespace
