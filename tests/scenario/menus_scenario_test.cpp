// The shipped menu scenarios run through the built game, headless, against the sample
// configuration on a loopback server of their own: the way from consent to a level's game scene,
// and the exit dialog's "No" and "Yes". Each run is checked through its trace.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/scenario/free_port.hpp"
#include "tests/startup/sample_configuration.hpp"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using startuptest::ReadFile;
using startuptest::SampleConfiguration;

class MenusScenario : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch = fs::temp_directory_path() /
              ("menus-scenario-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(scratch);
    fs::create_directories(scratch / "data");
    port = scenariotest::FreePort();
    ASSERT_NE(port, 0);
    // Every shipped file first; the sample then writes its documents for this port.
    fs::copy(startuptest::kShipped, scratch / "StreamingAssets", fs::copy_options::recursive);
    sample = SampleConfiguration::Make(scratch, port);
  }
  void TearDown() override { fs::remove_all(scratch); }

  // Runs a shipped scenario with its server moved to this test's port; the exit code and the
  // trace.
  int Play(const std::string& name) {
    json steps = json::parse(ReadFile(startuptest::kSources / "scenarios" / (name + ".json")));
    const std::string base = "http://127.0.0.1:" + std::to_string(port);
    for (auto& step : steps) {
      if (step.contains("config_server") && step["config_server"] == "start")
        step["config_server"] = {{"root", sample.served.string()}, {"port", port}};
    }
    json probe = json::object();
    probe["at"] = 0.0;
    probe["setting"] = {{"key", "ConnectivityProbeURL"},
                        {"string", base + "/connectivity-check.html"}};
    steps.insert(steps.begin(), probe);
    const fs::path script = scratch / (name + ".json");
    std::ofstream(script) << steps.dump();
    const fs::path out = scratch / (name + ".out");
    const std::string command =
        std::string(ROBOCITY_BINARY_DIR) + "/app/robocity --headless --seconds 60 --data-dir " +
        (scratch / "data").string() + " --streaming-assets " + sample.shipped.string() +
        " --script " + script.string() + " --trace " + (scratch / (name + ".jsonl")).string() +
        " >" + out.string() + " 2>&1";
    const int status = std::system(command.c_str());
    output = ReadFile(out);
    std::ifstream in(scratch / (name + ".jsonl"));
    for (std::string line; std::getline(in, line);) trace.push_back(json::parse(line));
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  [[nodiscard]] std::vector<std::string> Scenes() const {
    std::vector<std::string> scenes;
    for (const json& line : trace)
      if (line.value("event", "") == "scene") scenes.push_back(line["to_name"]);
    return scenes;
  }
  // Time of the first scene change to `name`, or -1.
  [[nodiscard]] double SceneTime(const std::string& name, int nth = 0) const {
    for (const json& line : trace)
      if (line.value("event", "") == "scene" && line["to_name"] == name && nth-- == 0)
        return line["t"];
    return -1;
  }
  // Times of the interstitials shown.
  [[nodiscard]] std::vector<double> InterstitialShows() const {
    std::vector<double> times;
    for (const json& line : trace)
      if (line.value("event", "") == "ad" && line.value("format", "") == "interstitial" &&
          line.value("op", "") == "show")
        times.push_back(line["t"]);
    return times;
  }
  [[nodiscard]] bool Setting(const std::string& key, int value, double after = 0) const {
    for (const json& line : trace)
      if (line.value("event", "") == "setting" && line["key"] == key && line.contains("int") &&
          line["int"] == value && line["t"].get<double>() >= after)
        return true;
    return false;
  }
  [[nodiscard]] bool LevelEvent(const std::string& name) const {
    for (const json& line : trace)
      if (line.value("event", "") == "analytics" && line.value("service", "") == "level" &&
          line["name"] == name)
        return true;
    return false;
  }

  fs::path scratch;
  int port = 0;
  SampleConfiguration sample;
  std::string output;
  std::vector<json> trace;
};

TEST_F(MenusScenario, ConsentToTheFirstLevelsGameScene) {
  ASSERT_EQ(Play("menus_play"), 0) << output;
  EXPECT_EQ(Scenes(),
            (std::vector<std::string>{"Consent", "Splash", "MainMenu", "mode selection_223",
                                      "level selection_223", "PrewScene", "Gameplay", "MainMenu"}));
  const double menu = SceneTime("MainMenu");
  const double mode = SceneTime("mode selection_223");
  const double levels = SceneTime("level selection_223");
  const double back = SceneTime("MainMenu", 1);
  // No interstitial on the first arrival at the menu; the game-play placement on each selection
  // screen, and the selection placement when the player comes back to the menu.
  const auto shows = InterstitialShows();
  ASSERT_EQ(shows.size(), 3u);
  EXPECT_GT(shows[0], mode);
  EXPECT_LT(shows[0], levels);
  EXPECT_GT(shows[1], levels);
  EXPECT_GT(shows[2], back);
  (void)menu;
  // The choice of level 1 ten seconds before the pre-game scene.
  EXPECT_NEAR(SceneTime("PrewScene") - SceneTime("level selection_223"), 11.5, 0.1);
  EXPECT_TRUE(Setting("LevelOpen", 1));
  EXPECT_TRUE(Setting("LevelSelection", 1, levels));
  EXPECT_TRUE(Setting("FreeMode", 0, mode));
  EXPECT_TRUE(Setting("WellcomeReward", 1, menu));
  EXPECT_TRUE(Setting("DailyRewards.Coins", 100, menu));
  for (const char* event :
       {"level_started_OnPlay_MainMenu", "level_started_ChalangeMod_ModSelection",
        "level_started_LevelSelection_0"})
    EXPECT_TRUE(LevelEvent(event)) << event;
}

TEST_F(MenusScenario, ExitAsksTwiceAndYesQuitsWithCodeZero) {
  ASSERT_EQ(Play("menus_exit"), 0) << output;
  // The exit placement at each press of the exit button.
  EXPECT_EQ(InterstitialShows().size(), 2u);
  EXPECT_TRUE(LevelEvent("level_started_OnExit_No"));
  EXPECT_TRUE(LevelEvent("level_started_OnExit_Yes"));
  // The game quit on "Yes", long before the run's time was up.
  ASSERT_FALSE(trace.empty());
  EXPECT_LT(trace.back()["t"].get<double>(), 33.0);
}

}  // namespace
