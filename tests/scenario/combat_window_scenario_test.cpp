// Level 1 in a window under a private Xvfb, played by the sighted stand-in with fingers on the
// on-screen controls, from the level's start screen to the success dialog. One run keeps the
// moments a player reads the fight by: the aim marker red over a target, a hit (the hit marker
// round the aim, the object struck flashing), the health bar over a hurt opponent, and the
// success dialog. The screenshots stay in the build folder (window-screenshots/combat-*.png) for
// people to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/scenario/window_game.hpp"

namespace {

using namespace windowtest;  // NOLINT: the fixture and its pixel readers

class CombatWindowScenario : public WindowGame {
 protected:
  // Pixels round the middle of the shot, within `reach` of it, that pass the test.
  static int AroundTheMiddle(const engine::Texture2D& shot, int reach, const PixelTest& pick) {
    const int cx = shot.width() / 2, cy = shot.height() / 2;
    return Count(shot, pick, {cx - reach, cy - reach, cx + reach + 1, cy + reach + 1});
  }
  // The longest row of pixels passing the test, anywhere in the shot.
  static int LongestRun(const engine::Texture2D& shot, const PixelTest& pick) {
    int longest = 0;
    for (int y = 0; y < shot.height(); ++y) {
      int run = 0;
      for (int x = 0; x < shot.width(); ++x) {
        run = pick(shot.GetPixel(x, y)) ? run + 1 : 0;
        longest = std::max(longest, run);
      }
    }
    return longest;
  }
};

TEST_F(CombatWindowScenario, TheSightedPlayerWithFingersWinsLevelOneSeeingWhatItHits) {
  const std::string shot = kShots.string() + "/combat-";
  const char* names[] = {"1-aim", "2-on-target", "3-hit", "4-health-bar", "5-success"};
  for (const char* name : names) fs::remove(shot + name + ".png");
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
      {{"at", 1.3}, {"await", {{"within", 60}, {"aim_on_target", "Canvas/Crosshair"}}}},
      {{"at", 1.3}, {"screenshot", shot + "2-on-target.png"}},
      {{"at", 1.4}, {"await", {{"within", 60}, {"active", "Canvas/HitMarker"}}}},
      {{"at", 1.4},
       {"screenshot",
        {{"file", shot + "3-hit.png"},
         {"mark", {"TrafficCar", "RobotAI", "PoliceMan", "PoliceCar"}}}}},
      {{"at", 1.5}, {"await", {{"within", 120}, {"active", "Canvas/HealthBars/Bar"}}}},
      {{"at", 1.5}, {"screenshot", shot + "4-health-bar.png"}},
      {{"at", 1.6}, {"await", {{"within", 170}, {"active", "Canvas/SuccessPanel"}}}},
      {{"at", 1.7}, {"screenshot", shot + "5-success.png"}},
      {{"at", 1.8}, {"expect", {{"log", "Game: success"}}}},
      {{"at", 1.9}, {"quit", true}},
  });
  const WindowRun run =
      Play("--scene PrewScene --window 640x360 --dt 0.05 --seed 5 --seconds 200 --script " +
           Script(steps, "combat-window").string());
  ASSERT_EQ(run.code, 0) << run.output;
  for (const char* name : names)
    ASSERT_TRUE(fs::exists(shot + name + ".png")) << name << "\n" << run.output;

  // The aim marker: a light ring round the middle of the screen; red over a target.
  const PixelTest light = [](engine::Color32 c) { return std::min({c.r, c.g, c.b}) > 150; };
  const PixelTest red = [](engine::Color32 c) { return c.r > 170 && c.g < 90 && c.b < 90; };
  const engine::Texture2D aim = Picture(shot + "1-aim.png");
  EXPECT_GE(
      AroundTheMiddle(aim, aim.height() / 24, light) + AroundTheMiddle(aim, aim.height() / 24, red),
      4)
      << "no aim marker in the middle of " << shot << "1-aim.png";
  const engine::Texture2D onTarget = Picture(shot + "2-on-target.png");
  EXPECT_GE(AroundTheMiddle(onTarget, onTarget.height() / 20, red), 4)
      << "no red aim marker in " << shot << "2-on-target.png";
  // The hit marker: its four yellow strokes (red for a blow that destroyed) round the aim ring.
  const engine::Texture2D hit = Picture(shot + "3-hit.png");
  const PixelTest stroke = [](engine::Color32 c) {
    return (c.r > 200 && c.g > 170 && c.b < 120) || (c.r > 170 && c.g < 90 && c.b < 90);
  };
  const int cx = hit.width() / 2, cy = hit.height() / 2, unit = hit.height();
  const int in = unit * 17 / 720, out = unit * 29 / 720, side = std::max(2, unit * 3 / 720);
  const Rect strokes[] = {{cx - side, cy - out, cx + side + 1, cy - in},
                          {cx - side, cy + in, cx + side + 1, cy + out},
                          {cx - out, cy - side, cx - in, cy + side + 1},
                          {cx + in, cy - side, cx + out, cy + side + 1}};
  for (const Rect& r : strokes) {
    EXPECT_GE(Count(hit, stroke, r), 2)
        << "no hit marker stroke at " << r.x0 << "," << r.y0 << " in " << shot << "3-hit.png";
  }
  // A bar's red fill, a short unbroken line of it.
  const engine::Texture2D bar = Picture(shot + "4-health-bar.png");
  EXPECT_GE(LongestRun(bar, Near("#f2382a", 30)), 8)
      << "no health bar in " << shot << "4-health-bar.png";
}

}  // namespace
