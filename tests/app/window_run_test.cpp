// The robocity executable in a window under a private Xvfb: the consent layout in a 4:3 window,
// checked on its screenshot (kept in build/window-screenshots/), and the headless fallback
// without a display.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/scenario/window_game.hpp"

namespace {

using namespace windowtest;  // NOLINT: the fixture and its pixel readers

using WindowRunTest = WindowGame;

// The simulated networks' ads as a phone shows test ads: offline, the splash still starts the ad
// layer (outcome L), the rewarded video the menu's Watch video button asks for covers the screen
// with its close button in the corner, and once it has closed a smart banner asked for from the
// menu spans the bottom edge.
TEST_F(WindowRunTest, TestAdsCoverTheScreenAndBannersSitAtTheEdge) {
  const fs::path script = data / "ads.json";
  std::ofstream(script) << R"([
    {"at": 0.5, "click": "Canvas/ConsentUntick/TickButton"},
    {"at": 1.0, "click": "Canvas/ConsentTick/OkButton"},
    {"at": 5.0, "expect": {"scene": "MainMenu"}},
    {"at": 6.0, "click": "Canvas/WatchVideo"},
    {"at": 7.0, "expect": {"active": "AdOverlay"}},
    {"at": 12.0, "call": "AdsManagerMainMenu.request_smart_banner"},
    {"at": 13.5, "expect": {"ad": {"network": "admob", "format": "banner", "op": "impression"}}}
  ])";
  WindowRun run = Play("--dt 0.05 --seconds 14 --reachability none --script " + script.string(),
                       {{"7", "ad-1-full-screen.png"}, {"13.9", "ad-2-banner.png"}});
  ASSERT_EQ(run.code, 0) << run.output;

  engine::Texture2D cover = Picture("ad-1-full-screen.png");
  const engine::Color32 close = cover.GetPixel(1192, 32);  // the button, beside its cross
  EXPECT_NEAR(close.r, 77, 12);
  EXPECT_NEAR(close.b, 87, 12);
  EXPECT_LT(Brightness(cover.GetPixel(100, 650)), 40);  // the page dims the game below it

  engine::Texture2D strip = Picture("ad-2-banner.png");
  for (int x : {20, 640, 1260}) EXPECT_GT(Brightness(strip.GetPixel(x, 700)), 220) << x;
  EXPECT_NE(strip.GetPixel(1192, 32), close);  // the full-screen ad is gone
}

TEST_F(WindowRunTest, AFourByThreeWindowKeepsTheConsentLayout) {
  WindowRun run =
      Play("--dt 0.05 --seconds 0.5 --window 960x720", {{"0.4", "consent-960x720.png"}});
  ASSERT_EQ(run.code, 0) << run.output;
  engine::Texture2D frame = Picture("consent-960x720.png");
  ASSERT_EQ(frame.width(), 960);
  // The narrower window's width sets the canvas scale, 0.75; the dialog sits 110 units above the
  // middle, over its privacy text.
  const double scale = 0.75;
  const int w = static_cast<int>(512 * scale);
  const int h = static_cast<int>(320 * scale);
  const int x0 = 480 - w / 2, y0 = static_cast<int>(360 - 110 * scale) - h / 2;
  engine::Texture2D untick = Picture(kShipped / "RobocityConsentS1.jpg");
  EXPECT_LT(Difference(frame, {x0, y0, x0 + w, y0 + h}, untick), 12.0);
}

TEST_F(WindowRunTest, NoDisplayMeansOneLineAndAHeadlessRun) {
  ::unsetenv("DISPLAY");
  WindowRun run = Play("--seconds 0.2 --screenshot 0.1=" + (data / "never.png").string());
  EXPECT_EQ(run.code, 0) << run.output;
  EXPECT_EQ(run.output.rfind("robocity: no window (no display", 0), 0u) << run.output;
  EXPECT_FALSE(fs::exists(data / "never.png"));
}

}  // namespace
