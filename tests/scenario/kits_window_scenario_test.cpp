// The gameplay kits' test ground in a window under a private Xvfb, driven by touch events as a
// phone delivers them: one finger holds the gas pedal while another steers with the stick, and on
// foot one thumb walks the character with the move stick while the other runs, jumps and fires.
// Screenshots stay in the build folder (window-screenshots/kits-*.png) to look at.
#include <gtest/gtest.h>

#include <string>

#include "tests/scenario/window_game.hpp"

namespace {

using namespace windowtest;  // NOLINT: the fixture and its pixel readers

class KitsWindowScenario : public WindowGame {
 protected:
  // Runs the demo scene with the steps and keeps the screenshots.
  WindowRun Play(const std::string& scene, const json& steps, double seconds, const Shots& shots) {
    return WindowGame::Play("--build-list demo/build_list.json --scene '" + scene +
                                "' --dt 0.02 --seconds " + std::to_string(seconds) + " --script " +
                                Script(steps, "steps").string(),
                            shots, data / "run");
  }

  // Pixels of the picture for which `pick` holds, sampled every 4th pixel each way.
  static int Count(const engine::Texture2D& shot, const PixelTest& pick) {
    return WindowGame::Count(shot, pick, Whole(shot), 4);
  }

  static json Finger(double at, int id, float x, float y) {
    return {{"at", at}, {"finger", {{"id", id}, {"position", {x, y}}}}};
  }
  static json Lift(double at, int id) {
    return {{"at", at}, {"finger", {{"id", id}, {"down", false}}}};
  }
};

TEST_F(KitsWindowScenario, AFingerOnTheGasAndOneOnTheStickDriveTheCar) {
  // Gas pedal (bottom right, 140 x 180 around (1160, 150)), the stick (220 x 220 around
  // (180, 180)) pushed right to steer, then a brake.
  json steps = {
      Finger(0.5, 1, 1160, 150),
      Finger(1.5, 2, 180, 180),
      Finger(1.6, 2, 260, 180),
      {{"at", 2.5}, {"expect", {{"position", "Car"}, {"near", {0, 1, 0}}, {"beyond", 3}}}},
      Lift(3.0, 2),
      Lift(4.5, 1),
      Finger(4.6, 3, 980, 120),
      {{"at", 4.6}, {"expect", {{"position", "Car"}, {"near", {0, 1, 0}}, {"beyond", 10}}}},
      Lift(6.0, 3)};
  const WindowRun run =
      Play("Kits", steps, 6.1, {{"1", "kits-1-car.png"}, {"3", "kits-2-car-steering.png"}});
  ASSERT_EQ(run.code, 0) << run.output;
  EXPECT_NE(run.output.find("robocity: window"), std::string::npos) << run.output;
  // The chase camera draws the ground (grey-green), not an empty frame.
  engine::Texture2D shot = Picture("kits-2-car-steering.png");
  const int ground = Count(shot, [](engine::Color32 c) {
    return c.g > 70 && c.g < 120 && c.r > 60 && c.b > 60 && c.b < c.g;
  });
  EXPECT_GT(ground, 5000) << "the ground fills the lower half";
  // The red car body is in the picture.
  EXPECT_GT(Count(shot, [](engine::Color32 c) { return c.r > 150 && c.g < 60 && c.b < 60; }), 100);
}

TEST_F(KitsWindowScenario, TwoThumbsWalkRunJumpAndFireOnFoot) {
  json steps = {
      Finger(0.5, 1, 180, 180),
      Finger(0.6, 1, 180, 280),   // the move stick pushed full forward
      Finger(1.5, 2, 1160, 290),  // run
      Finger(2.6, 3, 990, 90),    // jump, a tap
      Lift(2.7, 3),
      Lift(3.5, 2),
      Lift(4.0, 1),
      {{"at", 4.1}, {"expect", {{"position", "Robot"}, {"near", {0, 0, 0}}, {"beyond", 3}}}},
      Finger(4.2, 4, 1160, 130),  // fire at the target ahead
      Lift(5.5, 4),
      {{"at", 5.6}, {"click", "Canvas/MenuBtn"}},
      {{"at", 6.4},
       {"expect", {{"text", "Canvas/SideMenu/NextReward"}, {"equals", "Reward ready!"}}}}};
  const WindowRun run = Play("Kits Walk", steps, 8.6,
                             {{"1.2", "kits-3-walk.png"},
                              {"4.8", "kits-4-fire.png"},
                              {"6.4", "kits-5-menu.png"},
                              {"8.3", "kits-6-blast.png"}});
  ASSERT_EQ(run.code, 0) << run.output;
  // Fire, muzzle flashes and sparks: bright orange and yellow pixels.
  engine::Texture2D firing = Picture("kits-4-fire.png");
  EXPECT_GT(Count(firing, [](engine::Color32 c) { return c.r > 200 && c.g > 120 && c.b < 110; }),
            40);
  // The side menu has slid in over the left of the screen (dark blue panel at x 10..330).
  engine::Texture2D menu = Picture("kits-5-menu.png");
  engine::Color32 panel = menu.GetPixel(40, 300);
  EXPECT_LT(panel.r, 60);
  EXPECT_GT(panel.b, panel.r);
}

}  // namespace
