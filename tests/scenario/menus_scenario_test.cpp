// The shipped menu scenarios run through the built game, headless, against the sample
// configuration on a loopback server of their own: the way from consent to a level's game scene,
// and the exit dialog's "No" and "Yes". Each run is checked through its trace.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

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
    fs::create_directories(scratch);
    // Every shipped file first; the sample then writes its documents over them.
    fs::copy(startuptest::kShipped, scratch / "StreamingAssets", fs::copy_options::recursive);
    sample = SampleConfiguration::Make(scratch);
  }
  void TearDown() override { fs::remove_all(scratch); }

  // Runs a shipped scenario with its server serving this test's folder (on a free port, which
  // the sample's links and the probe's default address reach); the exit code and the trace.
  int Play(const std::string& name) {
    return PlaySteps(json::parse(ReadFile(startuptest::kSources / "scenarios" / (name + ".json"))),
                     name, 60);
  }
  int PlaySteps(json steps, const std::string& name, int seconds) {
    trace.clear();
    for (auto& step : steps) {
      if (step.contains("config_server") && step["config_server"] == "start")
        step["config_server"] = {{"root", sample.served.string()}};
    }
    const fs::path script = scratch / (name + ".json");
    std::ofstream(script) << steps.dump();
    const fs::path out = scratch / (name + ".out");
    const std::string command =
        std::string(ROBOCITY_BINARY_DIR) + "/app/robocity --headless --seconds " +
        std::to_string(seconds) + " --data-dir " + (scratch / name).string() +
        " --streaming-assets " + sample.shipped.string() + " --script " + script.string() +
        " --trace " + (scratch / (name + ".jsonl")).string() + " >" + out.string() + " 2>&1";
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
  // Times of the full-screen ads the placements put up: network interstitials and house ads.
  [[nodiscard]] std::vector<double> FullScreenShows() const {
    std::vector<double> times;
    for (const json& line : trace) {
      const std::string event = line.value("event", "");
      if ((event == "ad" && line.value("format", "") == "interstitial" &&
           line.value("op", "") == "show") ||
          (event == "analytics" && line.value("service", "") == "events" &&
           (line["name"] == "ADShow Gif" || line["name"] == "ADShow fullscreen")))
        times.push_back(line["t"]);
    }
    return times;
  }
  [[nodiscard]] int LogLinesStarting(const std::string& start) const {
    int count = 0;
    for (const json& line : trace)
      count += line.contains("text") && line["text"].get<std::string>().starts_with(start) ? 1 : 0;
    return count;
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

// A newcomer's first launch shows no rewarded video and pays nothing by itself; the menu's Watch
// video button plays one, and its end pays once.
TEST_F(MenusScenario, OnlyTheWatchVideoButtonPlaysARewardedVideoAndItPaysOnce) {
  json steps = json::parse(ReadFile(startuptest::kSources / "scenarios" / "menus_play.json"));
  steps.erase(std::remove_if(steps.begin(), steps.end(),
                             [](const json& step) { return step.value("at", 0.0) > 28.45; }),
              steps.end());
  for (const json& step : json::array({
           {{"at", 28.5}, {"expect", {{"inactive", "Canvas/DailyRewardPanel"}}}},
           {{"at", 40.0}, {"click", "Canvas/WatchVideo"}},
           {{"at", 41.0}, {"expect", {{"active", "AdOverlay"}}}},
           {{"at", 50.0}, {"expect", {{"text", "Canvas/CoinText"}, {"equals", "Coins: 200"}}}},
       }))
    steps.push_back(step);
  sample = SampleConfiguration::Make(scratch, true);
  ASSERT_EQ(PlaySteps(steps, "watch", 52), 0) << output;
  std::vector<double> rewardedShows;
  int rewards = 0;
  for (const json& line : trace) {
    if (line.value("event", "") == "ad" && line.value("format", "") == "rewarded" &&
        line.value("op", "") == "show")
      rewardedShows.push_back(line["t"]);
    if (line.value("event", "") == "analytics" && line.value("service", "") == "events" &&
        line["name"] == "Video Reward")
      ++rewards;
  }
  ASSERT_EQ(rewardedShows.size(), 1u);
  EXPECT_GE(rewardedShows[0], 40.0);
  EXPECT_EQ(rewards, 1);
  EXPECT_TRUE(Setting("TotalEarning", 100, 40.0));
}

// Eighteen minutes from the menus: the first launch, then a level paused and played until its
// clock fails it, and rounds of Play, Challenge, Back, Back, Exit and No, each screen asking for
// its interstitial. With the sample's pacing (90 s between full-screen ads, none in the first
// 60 s) no two come closer and the screens go on the same; the same play on documents without the
// pacing shows an ad at nearly every ask, as it always has.
TEST_F(MenusScenario, EighteenMinutesOfPlayKeepTheSamplesPacingAndWithoutItShowWhatTheyAsk) {
  json steps = json::parse(ReadFile(startuptest::kSources / "scenarios" / "level1_timeout.json"));
  for (auto& step : steps) {
    if (step.value("at", 0.0) > 43.0) step["at"] = step["at"].get<double>() + 10.0;
  }
  // The level paused a while, then resumed.
  for (const json& step : json::array({
           {{"at", 50.0}, {"click", "Canvas/PauseBtn"}},
           {{"at", 52.0}, {"ad", "dismiss"}},
           {{"at", 53.0}, {"click", "Canvas/PausedPanel/ResumeButton"}},
       }))
    steps.push_back(step);
  steps.push_back({{"at", 244.5}, {"click", "Canvas/DailyRewardPanel/CloseButton"}});
  double at = 245.0;
  int rounds = 0;
  for (; at + 16 < 18 * 60; at += 16, ++rounds) {
    // Each press comes once the ad its screen asked for (if any) has been closed.
    // The menu shows the daily rewards each time it is entered; the player closes them.
    const std::pair<double, const char*> presses[] = {{0.0, "Canvas/PlayButton"},
                                                      {2.5, "Canvas/ChallengeButton"},
                                                      {5.0, "Canvas/Buttons/BackButton"},
                                                      {7.5, "Canvas/BackButton"},
                                                      {9.5, "Canvas/DailyRewardPanel/CloseButton"},
                                                      {10.0, "Canvas/ExitButton"},
                                                      {12.5, "Canvas/ExitDialog/NoButton"}};
    for (const auto& [offset, button] : presses) {
      steps.push_back({{"at", at + offset - 0.2}, {"ad", "dismiss"}});
      steps.push_back({{"at", at + offset}, {"click", button}});
    }
    for (const json& step : json::array({{{"at", at + 13.0}, {"expect", {{"scene", "MainMenu"}}}}}))
      steps.push_back(step);
  }
  std::stable_sort(steps.begin(), steps.end(), [](const json& a, const json& b) {
    return a.value("at", 0.0) < b.value("at", 0.0);
  });
  const int seconds = 18 * 60 + 5;

  ASSERT_EQ(PlaySteps(steps, "unpaced", seconds), 0) << output;
  const std::vector<double> unpaced = FullScreenShows();
  const std::vector<std::string> unpacedScenes = Scenes();
  EXPECT_EQ(LogLinesStarting("Ad pacing"), 0);

  fs::create_directories(scratch / "paced");
  fs::copy(startuptest::kShipped, scratch / "paced" / "StreamingAssets",
           fs::copy_options::recursive);
  sample = SampleConfiguration::Make(scratch / "paced", true);
  ASSERT_EQ(PlaySteps(steps, "paced", seconds), 0) << output;
  const std::vector<double> paced = FullScreenShows();

  // The same screens in the same order: a paced ask goes on as when no network has an ad.
  EXPECT_EQ(Scenes(), unpacedScenes);
  ASSERT_FALSE(paced.empty());
  EXPECT_GE(paced.front(), 60.0);
  for (std::size_t i = 1; i < paced.size(); ++i) {
    EXPECT_GE(paced[i] - paced[i - 1], 90.0 - 1e-6) << "shows " << i - 1 << " and " << i;
  }
  EXPECT_LE(paced.size(), 12u);
  EXPECT_GT(LogLinesStarting("Ad pacing: "), 5 * rounds - static_cast<int>(paced.size()) - 1);
  // Without the pacing the screens' asks show what they always showed: one ad at each ask, some
  // of them seconds apart.
  EXPECT_GE(unpaced.size(), static_cast<std::size_t>(4 * rounds));
  std::printf("18 minutes: %zu full-screen ads without pacing, %zu with the sample's\n",
              unpaced.size(), paced.size());
}

}  // namespace
