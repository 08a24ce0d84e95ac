// Games played headless from the first start, checked through the run's trace against the sample
// configuration on a loopback server of the test's own: level 1, whose start panel waits frozen
// and whose three minutes run out with no target destroyed into the failure dialog, whose menu
// button leads back to the main menu; and free mode, whose first commercial break comes after
// ninety seconds of play.
#include <gtest/gtest.h>

#include "tests/scenario/game_run.hpp"

namespace {

using scenariotest::json;

using GameFlowScenario = scenariotest::SplashScenario;

TEST_F(GameFlowScenario, LevelOneFailsWhenItsClockRunsOut) {
  const scenariotest::GameRun run = Play(Shipped("level1_timeout"), "level1_timeout", 240.0);
  std::vector<std::string> scenes;
  for (const json& change : run.Events("scene")) scenes.push_back(change["to_name"]);
  ASSERT_GE(scenes.size(), 2u) << run.output;
  EXPECT_EQ(std::vector<std::string>(scenes.end() - 3, scenes.end()),
            (std::vector<std::string>{"PrewScene", "Gameplay", "MainMenu"}));

  const auto played = run.LogTime("Game: play");
  const auto failed = run.LogTime("Game: failed");
  ASSERT_TRUE(played && failed) << run.output;
  // Three minutes of game time, less the half second the clock ran before the start panel.
  EXPECT_NEAR(*failed - *played, 179.5, 0.2);
  EXPECT_EQ(run.LogCount("Game: failed"), 1);
  EXPECT_EQ(run.LogCount("Game: success"), 0);
  int failures = 0;
  for (const json& entry : run.Events("analytics")) {
    if (entry.value("service", "") == "level" &&
        entry.value("name", "") == "level_failed_OnTapPause_0")
      ++failures;
  }
  EXPECT_EQ(failures, 1);
}

TEST_F(GameFlowScenario, FreeModeBreaksForItsCommercialAfterNinetySecondsOfPlay) {
  const scenariotest::GameRun run = Play(Shipped("free_mode_break"), "free_mode_break", 136.0);
  const auto played = run.LogTime("Game: play");
  const auto broke = run.LogTime("Game: commercial break");
  ASSERT_TRUE(played && broke) << run.output;
  EXPECT_NEAR(*broke - *played, 90.0, 0.1);
  EXPECT_EQ(run.LogCount("Game: failed"), 0);
  bool stored = false;
  for (const json& entry : run.Events("setting"))
    stored = stored || (entry.value("key", "") == "Break" && entry.value("int", 0) == 1);
  EXPECT_TRUE(stored);
}

}  // namespace
