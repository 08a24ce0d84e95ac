// Level 1 played in a window under a private Xvfb with a gamepad only (a virtual pad SDL takes
// for a real one, plugged in once the level runs): the left stick walks the robot, Y turns it
// into the car, the right trigger drives and the left stick steers, Start pauses. While the pad
// plays, the on-screen sticks and buttons are not drawn; a touch brings them back.
#include <gtest/gtest.h>

#include <string>

#include "tests/scenario/window_game.hpp"

namespace {

using namespace windowtest;  // NOLINT: the fixture and its pixel readers

using GamepadWindowScenario = WindowGame;

TEST_F(GamepadWindowScenario, APadWalksTurnsIntoTheCarDrivesAndPauses) {
  const std::string shot = kShots.string() + "/gamepad-";
  for (const char* name : {"1-walk", "2-drive", "3-paused", "4-touched"})
    fs::remove(shot + name + ".png");
  const json start = {116, 0, 116};  // where level 1 puts the robot
  json steps = json::array({
      {{"at", 0.0}, {"setting", {{"key", "LevelSelection"}, {"int", 1}}}},
      {{"at", 0.0}, {"canvas", json::array({1280, 720})}},
      {{"at", 0.3}, {"click", "Canvas/StartButton"}},
      {{"at", 0.4}, {"await", {{"within", 3}, {"scene", "Gameplay"}}}},
      {{"at", 0.5}, {"await", {{"within", 3}, {"active", "Canvas/PlayButton"}}}},
      {{"at", 0.8}, {"click", "Canvas/PlayButton"}},
      {{"at", 1.0}, {"gamepad", {{"plug", true}}}},
      {{"at", 1.1}, {"expect", {{"log", "Gamepad: connected Virtual Controller"}}}},
      {{"at", 1.2}, {"expect", {{"position", "Robot"}, {"near", start}, {"within", 0.1}}}},
      // Walk: the left stick pushed forward (SDL's sticks are down-positive).
      {{"at", 1.2}, {"gamepad", {{"axis", "lefty"}, {"value", -1.0}}}},
      {{"at", 3.0}, {"screenshot", shot + "1-walk.png"}},
      {{"at", 3.2}, {"gamepad", {{"axis", "lefty"}, {"value", 0.0}}}},
      {{"at", 3.3}, {"expect", {{"position", "Robot"}, {"near", start}, {"beyond", 5}}}},
      // Y turns the robot into the car.
      {{"at", 3.4}, {"gamepad", {{"button", "y"}, {"down", true}}}},
      {{"at", 3.5}, {"gamepad", {{"button", "y"}, {"down", false}}}},
      {{"at", 3.6}, {"await", {{"within", 5}, {"active", "PlayerCar"}}}},
      // Drive: the right trigger is the gas, the left stick steers.
      {{"at", 4.5}, {"gamepad", {{"axis", "righttrigger"}, {"value", 1.0}}}},
      {{"at", 5.0}, {"gamepad", {{"axis", "leftx"}, {"value", 0.6}}}},
      {{"at", 6.5}, {"screenshot", shot + "2-drive.png"}},
      {{"at", 7.5}, {"gamepad", {{"axis", "righttrigger"}, {"value", 0.0}}}},
      {{"at", 7.5}, {"gamepad", {{"axis", "leftx"}, {"value", 0.0}}}},
      // The car came out where the robot walked to (about 9 m ahead, at (116, 1, 125)) and has
      // driven on, turned to the right of the straight line ahead.
      {{"at", 7.6},
       {"expect", {{"position", "PlayerCar"}, {"near", {116, 1, 125}}, {"beyond", 8}}}},
      {{"at", 7.6},
       {"expect", {{"position", "PlayerCar"}, {"near", {116, 1, 138}}, {"beyond", 4}}}},
      // Start is the pause button's own press.
      {{"at", 8.0}, {"gamepad", {{"button", "start"}, {"down", true}}}},
      {{"at", 8.1}, {"gamepad", {{"button", "start"}, {"down", false}}}},
      {{"at", 8.2}, {"await", {{"within", 3}, {"active", "Canvas/PausedPanel"}}}},
      {{"at", 8.4}, {"screenshot", shot + "3-paused.png"}},
      // Start again is Escape again: the pause closes and the game goes on.
      {{"at", 8.6}, {"gamepad", {{"button", "start"}, {"down", true}}}},
      {{"at", 8.7}, {"gamepad", {{"button", "start"}, {"down", false}}}},
      {{"at", 8.8}, {"await", {{"within", 3}, {"inactive", "Canvas/PausedPanel"}}}},
      // A finger on the screen (clear of every control) brings the on-screen controls back.
      {{"at", 9.0}, {"finger", {{"id", 1}, {"canvas", json::array({640, 400})}}}},
      {{"at", 9.1}, {"finger", {{"id", 1}, {"down", false}}}},
      {{"at", 9.5}, {"screenshot", shot + "4-touched.png"}},
      {{"at", 9.7}, {"quit", true}},
  });
  const WindowRun run =
      Play("--scene PrewScene --window 640x360 --dt 0.05 --seed 5 --seconds 30 --script " +
           Script(steps, "gamepad-window").string());
  ASSERT_EQ(run.code, 0) << run.output;
  for (const char* name : {"1-walk", "2-drive", "3-paused", "4-touched"})
    ASSERT_TRUE(fs::exists(shot + name + ".png")) << name << "\n" << run.output;

  // The car's green gas pedal (bottom right) is not drawn while the pad drives, and is back
  // after the touch; the car's orange health bar is drawn all along.
  const auto green = [](engine::Color32 c) { return c.g > c.r + 40; };
  const engine::Texture2D driving = Picture(shot + "2-drive.png");
  EXPECT_FALSE(green(At(driving, 1160, 615)));
  EXPECT_TRUE(green(At(Picture(shot + "4-touched.png"), 1160, 615)));
  const engine::Color32 health = At(driving, 640, 690);
  EXPECT_GT(health.r, health.b + 60)
      << int(health.r) << "," << int(health.g) << "," << int(health.b);
}

}  // namespace
