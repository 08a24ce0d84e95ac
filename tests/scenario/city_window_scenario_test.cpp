// The city and its bodies in a window under a private Xvfb, from the showcase scenes
// (assets/showcase): the generated city in traffic from the chase camera behind a lead car, and
// every model standing, running and transformed. The screenshots stay in the build folder
// (window-screenshots/city-*.png) for people to look at; pixel checks find each model by its
// unlit lights, visors and flames, which keep their colour whatever the light does.
#include <gtest/gtest.h>

#include <string>

#include "tests/scenario/window_game.hpp"

namespace {

using namespace windowtest;  // NOLINT: the fixture and its pixel readers

class CityWindow : public WindowGame {
 protected:
  // Runs one showcase scene in the window on the virtual clock with a fixed seed (the traffic the
  // same every run) and keeps the frames asked for.
  void Show(const std::string& scene, double seconds, const Shots& shots) {
    const WindowRun run = Play("--build-list showcase/build_list.json --scene \"" + scene +
                                   "\" --seed 1 --dt 0.05 --seconds " + std::to_string(seconds),
                               shots);
    ASSERT_EQ(run.code, 0) << run.output;
    EXPECT_NE(run.output.find("robocity: window 1280x720"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("ERROR"), std::string::npos) << run.output;
  }
  static int Count(const engine::Texture2D& shot, const char* hex, Rect r, int tolerance = 10) {
    return WindowGame::Count(shot, Near(hex, tolerance), r);
  }
};

constexpr Rect kWhole{0, 0, 1280, 720};

TEST_F(CityWindow, TheCityInTrafficFromTheChaseCameraBehindTheLeadCar) {
  Show("City In Traffic", 6.1, {{"2", "city-traffic-1.png"}, {"6", "city-traffic-2.png"}});
  for (const char* file : {"city-traffic-1.png", "city-traffic-2.png"}) {
    SCOPED_TRACE(file);
    engine::Texture2D shot = Picture(file);
    // The lead car's tail lights stay in the middle of the frame: the camera follows it.
    EXPECT_GT(Count(shot, "#d01818", {440, 300, 840, 520}), 20);
    // Buildings rise on both sides of the street: the sky fills little of the upper half.
    int sky = Count(shot, "#304d78", {0, 0, 1280, 360}, 14);
    EXPECT_LT(sky, 1280 * 360 / 2);
  }
}

TEST_F(CityWindow, EachModelStandsRunsAndShowsItsTransformedState) {
  Show("Models Idle", 3.1, {{"3", "city-models-idle.png"}});
  Show("Models Run", 3.1, {{"3", "city-models-run.png"}});
  Show("Models Transformed", 3.1,
       {{"1", "city-models-transforming.png"}, {"3", "city-models-transformed.png"}});
  engine::Texture2D idle = Picture("city-models-idle.png");
  engine::Texture2D run = Picture("city-models-run.png");
  engine::Texture2D changing = Picture("city-models-transforming.png");
  engine::Texture2D changed = Picture("city-models-transformed.png");
  // Standing: the player's cyan visor, the enemy's red one, the police siren, the dragon's eyes
  // and the cars' headlights all face the camera.
  struct Look {
    const char* what;
    const char* colour;
    int least;
  };
  for (const Look& look : {Look{"player visor", "#7ff3ff", 20}, Look{"enemy visor", "#ff3b1e", 20},
                           Look{"siren", "#ff2020", 30}, Look{"dragon eyes", "#ffe14a", 8},
                           Look{"headlights", "#fff6c0", 40}}) {
    EXPECT_GT(Count(idle, look.colour, kWhole), look.least) << look.what;
  }
  // Running: the robots and the policeman (the first three columns of the frame) take other
  // poses than standing, while the parked police car stands as it stood.
  for (int column : {0, 1, 2}) {
    EXPECT_GT(Difference(idle, run, {column * 160, 250, column * 160 + 160, 470}), 2.0) << column;
  }
  EXPECT_LT(Difference(idle, run, {480, 300, 640, 470}), 0.5);
  // Transformed: the folding robot (first column) has become a car between the two frames, the
  // enemy car has stood up as a robot with its visor to the camera, and the flying dragon
  // breathes fire.
  EXPECT_GT(Difference(changing, changed, {0, 250, 160, 470}), 5.0);
  EXPECT_GT(Count(changed, "#ff3b1e", kWhole), 50);
  EXPECT_GT(Count(changed, "#ff3b1e", kWhole), Count(changing, "#ff3b1e", kWhole));
  EXPECT_GT(Count(changed, "#ff9a1e", kWhole), 500);
  EXPECT_GT(Count(changed, "#ff4a12", kWhole), 500);
}

}  // namespace
