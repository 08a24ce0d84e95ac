// The newcomer's path in a window under a private Xvfb: through consent, the splash (against this
// test's own configuration server on a free port) and into the menu, driven by real pointer
// clicks through the UI's hit test, with screenshots kept in the build folder
// (window-screenshots/) for people and CI to look at, and pixel checks of what they show.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/scenario/free_port.hpp"
#include "tests/scenario/window_game.hpp"
#include "tests/startup/sample_configuration.hpp"

namespace {

using namespace windowtest;  // NOLINT: the fixture and its pixel readers

// The window game against this test's own configuration server on a free port.
class WindowScenario : public WindowGame {
 protected:
  void SetUp() override {
    WindowGame::SetUp();
    if (HasFatalFailure()) return;
    port = scenariotest::FreePort();
    ASSERT_NE(port, 0);
    fs::copy(startuptest::kShipped, data / "StreamingAssets", fs::copy_options::recursive);
    sample = startuptest::SampleConfiguration::Make(data, port);
  }

  // The newcomer's script, against this test's server: consent ticked and confirmed by clicks,
  // the splash's three stages (outcome G), the main menu.
  [[nodiscard]] fs::path NewcomerScript() const {
    const std::string base = "http://127.0.0.1:" + std::to_string(port);
    json steps = {
        {{"at", 0.0},
         {"setting",
          {{"key", "ConnectivityProbeURL"}, {"string", base + "/connectivity-check.html"}}}},
        {{"at", 0.0}, {"config_server", {{"root", sample.served.string()}, {"port", port}}}},
        {{"at", 0.0}, {"expect", {{"scene", "Consent"}}}},
        {{"at", 0.5}, {"click", "Canvas/ConsentUntick/TickButton"}},
        {{"at", 1.0}, {"click", "Canvas/ConsentTick/OkButton"}},
        {{"at", 1.3}, {"expect", {{"scene", "Splash"}}}},
        {{"at", 4.0}, {"expect", {{"log", "G"}}}},
        {{"at", 28.0}, {"expect", {{"scene", "MainMenu"}}}},
        {{"at", 28.55}, {"config_server", "stop"}}};
    return Script(steps, "newcomer");
  }

  int port = 0;
  startuptest::SampleConfiguration sample;
};

TEST_F(WindowScenario, ANewcomerClicksThroughConsentAndTheSplashIntoTheMenu) {
  WindowRun run = Play("--dt 0.05 --seconds 28.6 --streaming-assets " + sample.shipped.string() +
                           " --script " + NewcomerScript().string(),
                       {{"0.4", "1-consent.png"},
                        {"0.8", "2-consent-ticked.png"},
                        {"2", "3-splash.png"},
                        {"20", "4-splash-later.png"},
                        {"28.5", "5-menu.png"}});
  // The script's own checks (consent stored, splash, outcome G, main menu) passed with clicks
  // that went through the hit test.
  ASSERT_EQ(run.code, 0) << run.output;
  EXPECT_NE(run.output.find("robocity: window 1280x720"), std::string::npos) << run.output;

  // The consent panel's picture fills its 512 x 320 rectangle 110 pixels above the middle of the
  // frame, over the box of the full privacy text.
  engine::Texture2D consent = Picture("1-consent.png");
  EXPECT_EQ(consent.width(), 1280);
  engine::Texture2D untick = Picture(kShipped / "RobocityConsentS1.jpg");
  constexpr Rect kPanel{384, 90, 384 + 512, 90 + 320};
  EXPECT_LT(Difference(consent, kPanel, untick), 12.0);
  EXPECT_LT(Brightness(consent.GetPixel(200, 360)), 40);   // left of the panel: background
  EXPECT_LT(Brightness(consent.GetPixel(1080, 360)), 40);  // right of it
  // After the tick, the ticked picture shows instead.
  engine::Texture2D ticked = Picture("2-consent-ticked.png");
  engine::Texture2D tick = Picture(kShipped / "RobocityConsentS2.jpg");
  EXPECT_LT(Difference(ticked, kPanel, tick), 12.0);
  EXPECT_GT(Difference(consent, kPanel, tick), Difference(consent, kPanel, untick));

  // The splash's loading bar (480 x 16 below the middle) fills as the splash goes on.
  const PixelTest teal = [](engine::Color32 c) { return c.g > c.r + 30 && c.b > c.r + 30; };
  constexpr Rect kBar{400, 510, 880, 511};
  EXPECT_LT(Count(Picture("3-splash.png"), teal, kBar),
            Count(Picture("4-splash-later.png"), teal, kBar));

  // The menu draws its title text in its rectangle (600 x 80, 200 above the middle).
  const PixelTest lit = [](engine::Color32 c) { return Brightness(c) > 30; };
  EXPECT_GT(Count(Picture("5-menu.png"), lit, {340, 120, 940, 200}), 500);
}

// The way into a game, clicked through the hit test: the main menu's welcome and daily-reward
// panels, the mode selection, the level list with only level 1 open, and the pre-game scene.
TEST_F(WindowScenario, APlayerClicksFromTheMenuIntoTheFirstLevel) {
  json steps = json::parse(std::ifstream(NewcomerScript()));
  steps.erase(steps.end() - 1);  // the server stays up
  for (const char* step : {
           R"({"at": 28.1, "click": "Canvas/WelcomePanel/CollectButton"})",
           R"({"at": 28.3, "click": "Canvas/DailyRewardPanel/ClaimButton"})",
           R"({"at": 28.5, "click": "Canvas/DailyRewardPanel/CloseButton"})",
           R"({"at": 28.7, "click": "Canvas/PlayButton"})",
           R"({"at": 28.9, "expect": {"scene": "mode selection_223"}})",
           R"({"at": 30.1, "ad": "close"})",
           R"({"at": 30.6, "click": "Canvas/ChallengeButton"})",
           R"({"at": 30.8, "expect": {"scene": "level selection_223"}})",
           R"({"at": 32.0, "ad": "close"})",
           R"({"at": 32.6, "click": "Canvas/Scroll/Level1"})",
           R"({"at": 42.8, "expect": {"scene": "PrewScene"}})",
           R"({"at": 42.9, "expect": {"text": "Canvas/Title", "equals": "LEVEL 1"}})",
       })
    steps.push_back(json::parse(step));
  WindowRun run = Play("--dt 0.05 --seconds 43.1 --streaming-assets " + sample.shipped.string() +
                           " --script " + Script(steps, "into-level-1").string(),
                       {{"28.05", "6-menu-welcome.png"},
                        {"28.4", "7-menu-daily-rewards.png"},
                        {"28.6", "8-menu.png"},
                        {"30.5", "9-mode-selection.png"},
                        {"32.5", "10-level-selection.png"},
                        {"33.0", "11-level-loading.png"},
                        {"43.0", "12-pre-game.png"}});
  ASSERT_EQ(run.code, 0) << run.output;

  // Level 1's button shows its own blue; level 2's is dimmed by its lock overlay. The buttons sit
  // at (-360, 120) and (-180, 120) units from the middle of the list; the normal banner is up at
  // the bottom, so the list is laid out on the 1280 x 620 pixels above it, at 620/720 the scale.
  const double s = 620.0 / 720.0;
  auto at = [&](double x, double y) {
    return std::pair<int, int>(static_cast<int>(640 + x * s), static_cast<int>(310 - y * s));
  };
  engine::Texture2D levels = Picture("10-level-selection.png");
  const auto [openX, openY] = at(-360 - 50, 120 - 50);
  const auto [lockedX, lockedY] = at(-180 - 50, 120 - 50);
  const engine::Color32 open = levels.GetPixel(openX, openY);
  const engine::Color32 locked = levels.GetPixel(lockedX, lockedY);
  EXPECT_GT(open.b, 150) << int(open.r) << "," << int(open.g) << "," << int(open.b);
  EXPECT_LT(locked.b, 100) << int(locked.r) << "," << int(locked.g) << "," << int(locked.b);
}

}  // namespace
