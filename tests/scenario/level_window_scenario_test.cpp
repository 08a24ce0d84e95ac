// Level 1 played in a window under a private Xvfb through the on-screen controls: from the
// pre-game scene into the game, the start panel's Play button, a drive in the car with a finger on
// the steering stick and the gas pedal and back to the robot by a third finger on the robot
// button while those two are still down, then the scripted player fighting
// with fingers on the robot's sticks and buttons until the success dialog. Screenshots of the
// start panel, the robot, the car and the success dialog are kept in the build folder
// (window-screenshots/) for people to look at, with pixel checks of what they show.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/scenario/window_game.hpp"

namespace {

using namespace windowtest;  // NOLINT: the fixture and its pixel readers

using LevelWindowScenario = WindowGame;

TEST_F(LevelWindowScenario, LevelOneWithTheOnScreenControlsFromTheStartPanelToSuccess) {
  const std::string shot = kShots.string() + "/level1-";
  for (const char* name : {"1-start-panel", "2-car", "3-robot", "4-success"})
    fs::remove(shot + name + ".png");  // the script's own shots: no earlier run's may pass
  // Canvas points of the car's controls: the steering stick and the gas pedal.
  json steps = json::array({
      {{"at", 0.0}, {"setting", {{"key", "LevelSelection"}, {"int", 1}}}},
      {{"at", 0.0}, {"canvas", json::array({1280, 720})}},
      {{"at", 0.3}, {"click", "Canvas/StartButton"}},
      {{"at", 0.4}, {"await", {{"within", 3}, {"scene", "Gameplay"}}}},
      {{"at", 0.5}, {"await", {{"within", 3}, {"active", "Canvas/PlayButton"}}}},
      {{"at", 0.6}, {"screenshot", shot + "1-start-panel.png"}},
      {{"at", 0.8}, {"click", "Canvas/PlayButton"}},
      {{"at", 1.5}, {"click", "Canvas/Controls/TransformBtn/CarBtn"}},
      {{"at", 1.6}, {"await", {{"within", 5}, {"active", "PlayerCar"}}}},
      {{"at", 1.7}, {"expect", {{"active", "Canvas/CarControls"}}}},
      {{"at", 1.7}, {"finger", {{"id", 1}, {"canvas", json::array({1160, 160})}}}},
      {{"at", 1.7}, {"finger", {{"id", 2}, {"canvas", json::array({160, 140})}}}},
      {{"at", 2.0}, {"finger", {{"id", 2}, {"canvas", json::array({200, 160})}}}},
      {{"at", 3.5}, {"screenshot", shot + "2-car.png"}},
      // A third finger taps the robot button while the other two still drive.
      {{"at", 3.6}, {"finger", {{"id", 3}, {"canvas", json::array({1180, 480})}}}},
      {{"at", 3.7}, {"finger", {{"id", 3}, {"down", false}}}},
      {{"at", 3.8}, {"finger", {{"id", 1}, {"down", false}}}},
      {{"at", 3.8}, {"finger", {{"id", 2}, {"down", false}}}},
      {{"at", 4.6}, {"await", {{"within", 5}, {"active", "Robot"}}}},
      {{"at", 4.7}, {"expect", {{"active", "Canvas/Controls"}}}},
      {{"at", 4.7}, {"scripted_player", {{"touch", true}}}},
      {{"at", 7.5}, {"screenshot", shot + "3-robot.png"}},
      {{"at", 7.6}, {"await", {{"within", 170}, {"active", "Canvas/SuccessPanel"}}}},
      {{"at", 7.7}, {"screenshot", shot + "4-success.png"}},
      {{"at", 7.8}, {"expect", {{"log", "Game: success"}}}},
      {{"at", 7.9}, {"quit", true}},
  });
  // A fixed seed: the window's virtual clock and the run's random draws make every run the same.
  const WindowRun run =
      Play("--scene PrewScene --window 640x360 --dt 0.05 --seed 5 --seconds 200 --script " +
           Script(steps, "level1-window").string());
  ASSERT_EQ(run.code, 0) << run.output;
  ASSERT_NE(run.output.find("robocity: window 640x360"), std::string::npos) << run.output;
  for (const char* name : {"1-start-panel", "2-car", "3-robot", "4-success"})
    ASSERT_TRUE(fs::exists(shot + name + ".png")) << name << "\n" << run.output;

  // Points in window pixels from the top-left, beside the buttons' labels.
  // The start panel's green Play button (260 x 80, 40 above the middle).
  const engine::Color32 play = At(Picture(shot + "1-start-panel.png"), 530, 370);
  EXPECT_GT(play.g, play.r + 60) << int(play.r) << "," << int(play.g) << "," << int(play.b);
  // In the car: its green gas pedal bottom right and the blue robot button top right; the
  // robot's kick button is gone.
  const engine::Texture2D car = Picture(shot + "2-car.png");
  const engine::Color32 gas = At(car, 1160, 615);
  EXPECT_GT(gas.g, gas.r + 40) << int(gas.r) << "," << int(gas.g) << "," << int(gas.b);
  const engine::Color32 robotButton = At(car, 1180, 210);
  EXPECT_GT(robotButton.b, robotButton.r + 40);
  // As the robot: the red kick button is back, and the robot's health bar is green.
  const engine::Texture2D robot = Picture(shot + "3-robot.png");
  const engine::Color32 kick = At(robot, 1040, 372);
  EXPECT_GT(kick.r, kick.b + 40) << int(kick.r) << "," << int(kick.g) << "," << int(kick.b);
  const engine::Color32 health = At(robot, 640, 690);
  EXPECT_GT(health.g, health.r + 60);
  // Success: the dialog's panel covers the middle of the dimmed game.
  const engine::Texture2D success = Picture(shot + "4-success.png");
  const engine::Color32 panel = At(success, 430, 400);
  EXPECT_LT(std::max({panel.r, panel.g, panel.b}), 40);
  // Its three buttons: menu, restart and next, blue.
  for (int x : {440, 590, 740}) EXPECT_GT(At(success, x, 460).b, At(success, x, 460).r + 20) << x;
}

}  // namespace
