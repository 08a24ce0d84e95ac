// Fighting with every body in the shipped scenes, from the menus: a stand-in player kept to
// some moves kicks a traffic car and a policeman, lifts a car, carries it and throws it into
// another car, flies the dragon over a building and burns a target; the car's and the dragon's
// controls come back after a pause; winning the first mission opens the second.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "tests/scenario/game_run.hpp"

namespace {

using scenariotest::json;

class CombatScenario : public scenariotest::SplashScenario {
 protected:
  // A newcomer's first start through the consent, the splash and the main menu into level 1, as
  // the shipped scenario plays it, up to the moment play starts (`playAt`).
  [[nodiscard]] json FromMenuIntoLevel1(double& playAt) const {
    json steps = json::array();
    for (const json& step : Shipped("level1_success")) {
      if (step.contains("scripted_player")) {
        playAt = step["at"].get<double>();
        break;
      }
      steps.push_back(step);
    }
    return steps;
  }
  scenariotest::GameRun PlayLevel1(const json& player, const std::vector<json>& waits,
                                   const std::string& name, double seconds) {
    double at = 0;
    json steps = FromMenuIntoLevel1(at);
    steps.push_back({{"at", at}, {"scripted_player", player}});
    for (const json& wait : waits) steps.push_back({{"at", at + 0.1}, {"await", wait}});
    steps.push_back({{"at", at + 0.2}, {"quit", true}});
    return Play(steps, name, at + seconds + 10.0);
  }
};

TEST_F(CombatScenario, KicksHurtATrafficCarAndAPoliceman) {
  const auto run = PlayLevel1({{"moves", {"kick"}}},
                              {{{"within", 170}, {"log_contains", "the kick hurt CityTrafficCar"}},
                               {{"within", 170}, {"log_contains", "the kick hurt PoliceMan"}}},
                              "kicks", 180);
  EXPECT_GE(run.LogCount("bbbbbbbb"), 1) << run.output;
}

TEST_F(CombatScenario, ACarLiftedCarriedAndThrownDamagesTheCarItStrikes) {
  const auto run = PlayLevel1(
      {{"moves", {"throw"}}},
      {{{"within", 170}, {"log_contains", "the thrown car damaged CityTrafficCar"}}}, "throw", 180);
  // Each throw says how far the car was carried; the one that struck was carried at least 10 m.
  const std::regex carried("throws .* at CityTrafficCar.* after carrying it ([0-9]+) m");
  int longest = 0;
  for (const json& line : run.trace) {
    std::smatch m;
    const std::string text = line.value("text", "");
    if (std::regex_search(text, m, carried)) longest = std::max(longest, std::stoi(m[1]));
  }
  EXPECT_GE(longest, 10) << run.output;
}

TEST_F(CombatScenario, TheDragonFliesOverABuildingAndItsFireDestroysATarget) {
  const auto run =
      PlayLevel1({{"body", "dragon"}},
                 {{{"within", 170}, {"log_contains", "the dragon flies over Building"}},
                  {{"within", 170}, {"log_contains", "the dragon's fire destroyed"}}},
                 "dragon", 180);
  EXPECT_EQ(run.LogCount("Game: failed"), 0) << run.output;
}

// Kept to one body or some moves and knowing only what the screen shows, a player still gets on:
// the dragon alone wins the level, kicks and throws alone wreck a car it asks for.
TEST_F(CombatScenario, TheDragonAloneWinsTheFirstLevel) {
  const auto run =
      PlayLevel1({{"body", "dragon"}, {"sighted", true}},
                 {{{"within", 178}, {"active", "Canvas/SuccessPanel"}}}, "dragonwin", 180);
  EXPECT_EQ(run.LogCount("Game: failed"), 0) << run.output;
  // Each kind of target met said so once on the way.
  for (const char* met : {"Cars done!", "Robots done!", "Policemen done!"}) {
    EXPECT_EQ(run.LogCount(std::string("Objectives: ") + met), 1) << met;
  }
}

TEST_F(CombatScenario, KicksAndThrowsAloneDestroyACarTarget) {
  const auto run =
      PlayLevel1({{"moves", {"kick", "throw"}}, {"sighted", true}},
                 {{{"within", 170}, {"text", "Canvas/Counters/Cars"}, {"equals", "Cars 1/2"}}},
                 "meleecar", 180);
  EXPECT_EQ(run.LogCount("Game: failed"), 0) << run.output;
}

// The pause hides the body's controls with the rest; the resume brings back that body's own.
TEST_F(CombatScenario, PauseAndResumeKeepTheCarsAndTheDragonsControls) {
  double at = 0;
  json steps = FromMenuIntoLevel1(at);
  struct Vehicle {
    const char* button;
    const char* controls;
  };
  for (const Vehicle& v :
       {Vehicle{"Canvas/Controls/TransformBtn/CarBtn", "Canvas/CarControls"},
        Vehicle{"Canvas/Controls/TransformBtn/DragonBtn", "Canvas/DragonControls"}}) {
    steps.push_back({{"at", at + 0.5}, {"click", v.button}});
    steps.push_back({{"at", at + 0.6}, {"await", {{"within", 5}, {"active", v.controls}}}});
    steps.push_back({{"at", at + 1.0}, {"click", "Canvas/PauseBtn"}});
    steps.push_back({{"at", at + 1.1}, {"expect", {{"inactive", v.controls}}}});
    steps.push_back({{"at", at + 1.1}, {"expect", {{"inactive", "Canvas/Controls"}}}});
    // The pause's interstitial comes up over the panel; the player closes it.
    steps.push_back({{"at", at + 1.2}, {"await", {{"within", 10}, {"active", "AdOverlay"}}}});
    steps.push_back({{"at", at + 1.3}, {"ad", "close"}});
    steps.push_back({{"at", at + 1.4}, {"expect", {{"inactive", v.controls}}}});
    steps.push_back({{"at", at + 1.5}, {"click", "Canvas/PausedPanel/ResumeButton"}});
    steps.push_back({{"at", at + 1.7}, {"expect", {{"active", v.controls}}}});
    steps.push_back({{"at", at + 1.7}, {"expect", {{"inactive", "Canvas/Controls"}}}});
    steps.push_back({{"at", at + 1.8}, {"click", std::string(v.controls) + "/RobotBtn"}});
    steps.push_back({{"at", at + 1.9}, {"await", {{"within", 5}, {"active", "Canvas/Controls"}}}});
    at += 3.0;
  }
  steps.push_back({{"at", at}, {"quit", true}});
  const auto run = Play(steps, "pause", at + 10.0);
  EXPECT_EQ(run.LogCount("Game: failed"), 0) << run.output;
}

TEST_F(CombatScenario, WinningTheFirstMissionOpensTheSecond) {
  json steps = json::array({
      {{"at", 0.5}, {"click", "Canvas/ChallengeButton"}},
      {{"at", 0.6}, {"await", {{"within", 5}, {"scene", "level selection_223"}}}},
      {{"at", 1.0}, {"click", "Canvas/Buttons/MissionsButton"}},
      {{"at", 1.1}, {"await", {{"within", 5}, {"scene", "mission selection"}}}},
      {{"at", 1.2}, {"expect", {{"active", "Canvas/Mission2/Lock"}}}},
      {{"at", 1.5}, {"click", "Canvas/Mission1"}},
      {{"at", 1.6}, {"await", {{"within", 20}, {"scene", "The City 1"}}}},
      {{"at", 1.7}, {"await", {{"within", 5}, {"active", "Canvas/PlayButton"}}}},
      {{"at", 1.8}, {"click", "Canvas/PlayButton"}},
      {{"at", 1.9}, {"scripted_player", true}},
      {{"at", 2.0}, {"await", {{"within", 245}, {"active", "Canvas/SuccessPanel"}}}},
      {{"at", 2.5}, {"click", "Canvas/SuccessPanel/NextButton"}},
      {{"at", 2.6}, {"await", {{"within", 5}, {"scene", "level selection_223"}}}},
      {{"at", 3.0}, {"click", "Canvas/Buttons/MissionsButton"}},
      {{"at", 3.1}, {"await", {{"within", 5}, {"scene", "mission selection"}}}},
      {{"at", 3.2}, {"expect", {{"inactive", "Canvas/Mission2/Lock"}}}},
      {{"at", 3.2}, {"expect", {{"active", "Canvas/Mission3/Lock"}}}},
      {{"at", 3.3}, {"quit", true}},
  });
  const auto run = Play(steps, "mission", 300.0, "--scene \"mode selection_223\"");
  EXPECT_EQ(Settings()["Tank1"], 2) << run.output;
}

}  // namespace
