// Level 1 played to success headless from the first start: the menus lead to level 1, the start
// panel's Play button starts the game, a scripted player fights through the same inputs a person
// uses until the level's targets are destroyed, the success dialog opens, "LevelOpen" becomes 2,
// and its next button leads to a level selection with level 2 open. Checked through the run's
// trace against the sample configuration on a loopback server of the test's own.
#include <gtest/gtest.h>

#include "tests/scenario/game_run.hpp"

namespace {

using scenariotest::json;

using LevelPlayScenario = scenariotest::SplashScenario;

TEST_F(LevelPlayScenario, AScriptedPlayerWinsLevelOneAndOpensLevelTwo) {
  const scenariotest::GameRun run = Play(Shipped("level1_success"), "level1_success", 260.0);
  const auto played = run.LogTime("Game: play");
  const auto success = run.LogTime("Game: success");
  ASSERT_TRUE(played && success) << run.output;
  EXPECT_EQ(run.LogCount("Game: success"), 1);
  EXPECT_EQ(run.LogCount("Game: failed"), 0);
  // Won within the level's three minutes, by destroying its targets (2 cars, 1 robot, 1 policeman).
  EXPECT_LT(*success - *played, 180.0);
  EXPECT_GE(run.LogCount("mrrrr gya"), 4);
  bool opened = false;
  for (const json& line : run.Events("setting")) {
    if (line["key"] == "LevelOpen" && line.value("int", 0) == 2)
      opened = line["t"] > *success - 0.1;
  }
  EXPECT_TRUE(opened) << "LevelOpen raised to 2 at the success dialog";
  std::vector<std::string> scenes;
  for (const json& change : run.Events("scene")) scenes.push_back(change["to_name"]);
  ASSERT_GE(scenes.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(scenes.end() - 3, scenes.end()),
            (std::vector<std::string>{"PrewScene", "Gameplay", "level selection_223"}));
}

}  // namespace
