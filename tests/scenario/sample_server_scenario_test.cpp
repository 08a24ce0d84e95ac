// Two newcomers' first launches at once on one machine, each against a sample configuration
// server of its own on a free port: one plays the shipped newcomer scenario with the build's own
// files, as `scripts/run --headless` does (its `config_server` step starts the server on a free
// port); the other is sent with --config-server-port to a server started on its own with port 0,
// whose port comes from the server's first line. Each reaches its own server and only that one.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <future>
#include <string>
#include <vector>

#include "startup/loopback_config_server.hpp"
#include "tests/scenario/game_run.hpp"

namespace {

using namespace scenariotest;  // NOLINT: the fixture and its readers

const fs::path kServerProgram =
    fs::path(ROBOCITY_BINARY_DIR) / "tools" / "orv-config-server" / "orv-config-server";

// Every line the server printed so far.
std::vector<std::string> Requests(LoopbackConfigServer& server) {
  std::vector<std::string> lines;
  for (std::string line = server.NextOutputLine(std::chrono::milliseconds(200)); !line.empty();
       line = server.NextOutputLine(std::chrono::milliseconds(200))) {
    lines.push_back(line);
  }
  return lines;
}

int Count(const std::vector<std::string>& lines, const std::string& line) {
  return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

class SampleServerScenario : public SplashScenario {
 protected:
  // Runs the game on its own data folder with the arguments given; its output and trace.
  GameRun Launch(const std::string& name, const std::string& arguments) {
    const fs::path trace = scratch / (name + ".jsonl");
    const fs::path out = scratch / (name + ".out");
    fs::create_directories(scratch / name);
    const std::string command = std::string(ROBOCITY_BINARY_DIR) +
                                "/app/robocity --headless --seconds 29 --data-dir " +
                                (scratch / name).string() + " --trace " + trace.string() + " " +
                                arguments + " >" + out.string() + " 2>&1";
    const int status = std::system(command.c_str());
    GameRun run{ReadFile(out), {}};
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << name << ":\n" << run.output;
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);) run.trace.push_back(json::parse(line));
    return run;
  }
};

TEST_F(SampleServerScenario, TwoFirstLaunchesAtOnceEachReachOnlyTheirOwnServer) {
  LoopbackConfigServer theirs;
  const int theirPort = theirs.Start(kServerProgram, sample.served, 0);
  ASSERT_NE(theirPort, LoopbackConfigServer::kSamplePort);
  ASSERT_EQ(theirs.NextOutputLine(std::chrono::milliseconds(0)), "");

  const fs::path newcomer = startuptest::kSources / "scenarios" / "newcomer.json";
  json routed = json::array();
  for (const json& step : json::parse(ReadFile(newcomer))) {
    if (!step.contains("config_server")) routed.push_back(step);
  }
  std::ofstream(scratch / "routed.json") << routed.dump();

  auto shipped = std::async(std::launch::async,
                            [&] { return Launch("shipped", "--script " + newcomer.string()); });
  const GameRun sent = Launch("sent", "--streaming-assets " + sample.shipped.string() +
                                          " --config-server-port " + std::to_string(theirPort) +
                                          " --script " + (scratch / "routed.json").string());
  const GameRun own = shipped.get();

  // The shipped run's server took a port of its own, and every download of the run came from it.
  const std::string listening = "config server listening on http://127.0.0.1:";
  int ownPort = 0;
  for (const json& line : own.trace) {
    const std::string text = line.value("text", "");
    if (text.rfind(listening, 0) == 0) ownPort = std::stoi(text.substr(listening.size()));
  }
  EXPECT_NE(ownPort, 0) << own.output;
  EXPECT_NE(ownPort, LoopbackConfigServer::kSamplePort);
  EXPECT_NE(ownPort, theirPort);
  for (const GameRun* run : {&own, &sent}) {
    EXPECT_TRUE(run->LogTime("G")) << run->output;
    EXPECT_TRUE(run->SceneTime("MainMenu")) << run->output;
  }
  for (const char* path : {"/connectivity-check.html", "/account.xml", "/global.xml"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(own.LogCount(std::string("orv-config-server: GET ") + path + " 200"), 1)
        << own.output;
  }
  // The other run has no server of its own: what it fetched, the server started for it served,
  // once each; had the shipped run reached that server too, it would show twice.
  EXPECT_FALSE(sent.LogContains("orv-config-server")) << sent.output;
  const std::vector<std::string> served = Requests(theirs);
  for (const char* path : {"/connectivity-check.html", "/account.xml", "/global.xml"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(Count(served, std::string("GET ") + path + " 200"), 1);
  }
}

}  // namespace
