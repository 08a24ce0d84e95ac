// Level 1 in a window under a private Xvfb, played by the sighted stand-in with fingers on the
// on-screen controls: it takes the gun out against what it sees (the aim marker shows in the
// middle of the screen), fights through to the success dialog. The screenshots stay in the build
// folder (window-screenshots/combat-*.png) for people to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/scenario/window_game.hpp"

namespace {

using namespace windowtest;  // NOLINT: the fixture and its pixel readers

using CombatWindowScenario = WindowGame;

TEST_F(CombatWindowScenario, TheSightedPlayerWithFingersWinsLevelOne) {
  const std::string shot = kShots.string() + "/combat-";
  for (const char* name : {"1-aim", "2-fight", "3-success"}) fs::remove(shot + name + ".png");
  json steps = json::array({
      {{"at", 0.0}, {"setting", {{"key", "LevelSelection"}, {"int", 1}}}},
      {{"at", 0.0}, {"canvas", json::array({1280, 720})}},
      {{"at", 0.3}, {"click", "Canvas/StartButton"}},
      {{"at", 0.4}, {"await", {{"within", 3}, {"scene", "Gameplay"}}}},
      {{"at", 0.5}, {"await", {{"within", 3}, {"active", "Canvas/PlayButton"}}}},
      {{"at", 0.8}, {"click", "Canvas/PlayButton"}},
      {{"at", 1.0}, {"scripted_player", {{"touch", true}, {"sighted", true}}}},
      {{"at", 1.1}, {"await", {{"within", 60}, {"active", "Canvas/Crosshair"}}}},
      {{"at", 1.2}, {"screenshot", shot + "1-aim.png"}},
      {{"at", 3.0}, {"screenshot", shot + "2-fight.png"}},
      {{"at", 3.1}, {"await", {{"within", 170}, {"active", "Canvas/SuccessPanel"}}}},
      {{"at", 3.2}, {"screenshot", shot + "3-success.png"}},
      {{"at", 3.3}, {"expect", {{"log", "Game: success"}}}},
      {{"at", 3.4}, {"quit", true}},
  });
  const WindowRun run =
      Play("--scene PrewScene --window 640x360 --dt 0.05 --seed 5 --seconds 200 --script " +
           Script(steps, "combat-window").string());
  ASSERT_EQ(run.code, 0) << run.output;
  for (const char* name : {"1-aim", "2-fight", "3-success"})
    ASSERT_TRUE(fs::exists(shot + name + ".png")) << name << "\n" << run.output;

  // The aim marker: a light ring round the middle of the screen, on the dark street behind.
  const engine::Texture2D aim = Picture(shot + "1-aim.png");
  const int cx = aim.width() / 2, cy = aim.height() / 2;
  const int reach = aim.height() / 24;  // a little past the ring's radius at any window size
  int light = 0;
  for (int y = cy - 1; y <= cy + 1; ++y) {
    for (int x = cx - reach; x <= cx + reach; ++x) {
      const engine::Color32 c = aim.GetPixel(x, y);
      light += std::min({c.r, c.g, c.b}) > 150 || (c.r > 150 && c.g < 90) ? 1 : 0;
    }
  }
  EXPECT_GE(light, 2) << "no aim marker in the middle of " << shot << "1-aim.png";
}

}  // namespace
