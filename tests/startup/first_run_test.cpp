#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "startup_fixture.hpp"

namespace {

using startuptest::kSources;
using startuptest::ReadFile;

class FirstRun : public startuptest::StartupTest {};

// The newcomer's run, driven by its own scenario file through the built game; only the server's
// port differs, so the test never collides with a server already on the sample port.
TEST_F(FirstRun, ConsentLeadsToTheSplashInTheBuiltGame) {
  auto steps = nlohmann::json::parse(ReadFile(kSources / "scenarios" / "first_run.json"));
  bool started = false;
  for (auto& step : steps) {
    if (step.contains("config_server") && step["config_server"] == "start") {
      step["config_server"] = {{"port", 0}};
      started = true;
    }
  }
  ASSERT_TRUE(started);
  std::ofstream(scratch / "first_run.json") << steps.dump();

  const std::string command = std::string(ROBOCITY_BINARY_DIR) +
                              "/app/robocity --headless --build-list game_build_list.json" +
                              " --seconds 3 --data-dir " + (scratch / "data").string() +
                              " --script " + (scratch / "first_run.json").string() + " --trace " +
                              (scratch / "trace.jsonl").string() + " >" +
                              (scratch / "out.txt").string() + " 2>&1";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0) << ReadFile(scratch / "out.txt");

  std::vector<std::string> scenes;
  std::ifstream trace(scratch / "trace.jsonl");
  for (std::string line; std::getline(trace, line);) {
    auto event = nlohmann::json::parse(line);
    if (event.value("event", "") == "scene") scenes.push_back(event["to_name"]);
  }
  EXPECT_EQ(scenes, (std::vector<std::string>{"Consent", "Splash"}));
  EXPECT_NE(ReadFile(scratch / "out.txt").find("config server listening on"), std::string::npos);
}

}  // namespace
