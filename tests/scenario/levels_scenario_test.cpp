// Levels won headless: from the mode selection (every level unlocked), through the level
// selection and the pre-game screen, a scripted player fights through the same inputs a person
// uses until the targets are destroyed, against the robots and police the spawners send; the
// success dialog opens within the time limit, and the success time of each game is in its
// trace. The rows are every level and every mission. Missions are chosen in the mission selection
// and played in "The City 1". The mission selection never unlocks more than five missions, so
// the sixth mission's button stays locked: its row runs the button's own operation (which stores
// the chosen mission and loads "The City 1" after the loading delay), as the button would if it
// were unlocked.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/scenario/game_run.hpp"

namespace {

using scenariotest::json;

// How a game is chosen: its level button, its mission button, or the operation of a mission
// button that stays locked.
enum class Choice { Level, Mission, LockedMission };

struct GameRow {
  const char* name;
  Choice choice;
  int number;     // 1-based, as the buttons are named
  int timeLimit;  // seconds, from the level or mission table
};

class LevelsScenario : public scenariotest::SplashScenario,
                       public ::testing::WithParamInterface<GameRow> {};

// The steps from the mode selection into the game of `row`, up to the moment play starts.
json IntoGame(const GameRow& row) {
  json steps = json::array({
      {{"at", 0.0}, {"setting", {{"key", "LevelOpen"}, {"int", 9}}}},
      {{"at", 0.0}, {"setting", {{"key", "Tank1"}, {"int", 5}}}},
      {{"at", 0.5}, {"click", "Canvas/ChallengeButton"}},
      {{"at", 0.6}, {"await", {{"within", 5}, {"scene", "level selection_223"}}}},
  });
  const std::string number = std::to_string(row.number);
  if (row.choice != Choice::Level) {
    steps.push_back({{"at", 1.5}, {"click", "Canvas/Buttons/MissionsButton"}});
    steps.push_back({{"at", 1.6}, {"await", {{"within", 5}, {"scene", "mission selection"}}}});
    if (row.choice == Choice::Mission) {
      steps.push_back({{"at", 2.5}, {"click", "Canvas/Mission" + number}});
    } else {
      steps.push_back({{"at", 2.4}, {"expect", {{"active", "Canvas/Mission" + number + "/Lock"}}}});
      steps.push_back({{"at", 2.5}, {"call", "MissionOneSelection.OnBtnLevel" + number}});
    }
    steps.push_back({{"at", 2.6}, {"await", {{"within", 20}, {"scene", "The City 1"}}}});
  } else {
    steps.push_back({{"at", 1.5}, {"click", "Canvas/Scroll/Level" + number}});
    steps.push_back({{"at", 1.6}, {"await", {{"within", 20}, {"scene", "PrewScene"}}}});
    steps.push_back({{"at", 1.7}, {"click", "Canvas/StartButton"}});
  }
  steps.push_back({{"at", 2.7}, {"await", {{"within", 5}, {"active", "Canvas/PlayButton"}}}});
  steps.push_back({{"at", 2.8}, {"click", "Canvas/PlayButton"}});
  return steps;
}

TEST_P(LevelsScenario, TheScriptedPlayerWinsWithinTheTimeLimit) {
  const GameRow& row = GetParam();
  json steps = IntoGame(row);
  steps.push_back({{"at", 2.9}, {"scripted_player", true}});
  steps.push_back(
      {{"at", 3.0}, {"await", {{"within", row.timeLimit + 5}, {"active", "Canvas/SuccessPanel"}}}});
  steps.push_back({{"at", 3.1}, {"quit", true}});

  const scenariotest::GameRun run =
      Play(steps, row.name, row.timeLimit + 60.0, "--scene \"mode selection_223\"");
  const auto played = run.LogTime("Game: play");
  const auto success = run.LogTime("Game: success");
  ASSERT_TRUE(played && success) << run.output;
  EXPECT_EQ(run.LogCount("Game: failed"), 0);
  EXPECT_LT(*success - *played, row.timeLimit);
  // The game won is the one chosen (its zero-based index ends the completion event).
  EXPECT_EQ(run.LogCount("Analytics: level_completed_OnTapPause_" + std::to_string(row.number - 1)),
            1)
      << run.output;
  RecordProperty("success_after_seconds", std::to_string(*success - *played));
}

INSTANTIATE_TEST_SUITE_P(
    Games, LevelsScenario,
    ::testing::Values(
        GameRow{"Level1", Choice::Level, 1, 180}, GameRow{"Level2", Choice::Level, 2, 195},
        GameRow{"Level3", Choice::Level, 3, 210}, GameRow{"Level4", Choice::Level, 4, 225},
        GameRow{"Level5", Choice::Level, 5, 240}, GameRow{"Level6", Choice::Level, 6, 255},
        GameRow{"Level7", Choice::Level, 7, 270}, GameRow{"Level8", Choice::Level, 8, 285},
        GameRow{"Level9", Choice::Level, 9, 300}, GameRow{"Mission1", Choice::Mission, 1, 240},
        GameRow{"Mission2", Choice::Mission, 2, 270}, GameRow{"Mission3", Choice::Mission, 3, 300},
        GameRow{"Mission4", Choice::Mission, 4, 330}, GameRow{"Mission5", Choice::Mission, 5, 360},
        GameRow{"Mission6", Choice::LockedMission, 6, 390}),
    [](const auto& info) { return std::string(info.param.name); });

// A player who knows only what the screen shows wins the first three levels, whatever the run's
// seed makes of the traffic, the spawns and the shots.
struct SightedRow {
  int level;
  int seed;
  int timeLimit;
};

class SightedLevelsScenario : public scenariotest::SplashScenario,
                              public ::testing::WithParamInterface<SightedRow> {};

TEST_P(SightedLevelsScenario, TheSightedPlayerWinsWithTheKeyboardAndMouse) {
  const SightedRow& row = GetParam();
  json steps = IntoGame({"", Choice::Level, row.level, row.timeLimit});
  steps.push_back({{"at", 2.9}, {"scripted_player", {{"sighted", true}}}});
  steps.push_back(
      {{"at", 3.0}, {"await", {{"within", row.timeLimit + 5}, {"active", "Canvas/SuccessPanel"}}}});
  steps.push_back({{"at", 3.1}, {"quit", true}});
  const std::string name = "sighted" + std::to_string(row.level) + "-" + std::to_string(row.seed);
  const scenariotest::GameRun run =
      Play(steps, name, row.timeLimit + 60.0,
           "--seed " + std::to_string(row.seed) + " --scene \"mode selection_223\"");
  const auto played = run.LogTime("Game: play");
  const auto success = run.LogTime("Game: success");
  ASSERT_TRUE(played && success) << run.output;
  EXPECT_EQ(run.LogCount("Game: failed"), 0);
  EXPECT_LT(*success - *played, row.timeLimit);
  RecordProperty("success_after_seconds", std::to_string(*success - *played));
}

std::vector<SightedRow> SightedRows() {
  std::vector<SightedRow> rows;
  const int limits[] = {180, 195, 210};
  for (int level = 1; level <= 3; ++level) {
    for (int seed = 1; seed <= 5; ++seed) rows.push_back({level, seed, limits[level - 1]});
  }
  return rows;
}

INSTANTIATE_TEST_SUITE_P(LevelsAndSeeds, SightedLevelsScenario, ::testing::ValuesIn(SightedRows()),
                         [](const auto& info) {
                           return "Level" + std::to_string(info.param.level) + "Seed" +
                                  std::to_string(info.param.seed);
                         });

}  // namespace
