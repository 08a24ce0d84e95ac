// The newcomer's path in a window under a private Xvfb: through consent, the splash (against this
// test's own configuration server on a free port) and into the menu, driven by real pointer
// clicks through the UI's hit test, with screenshots kept in the build folder
// (window-screenshots/) for people and CI to look at, and pixel checks of what they show.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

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
    fs::copy(startuptest::kShipped, data / "StreamingAssets", fs::copy_options::recursive);
    sample = startuptest::SampleConfiguration::Make(data);
  }

  // The newcomer's script, against this test's server (the probe's default address and the
  // documents' links reach it): consent ticked and confirmed by clicks, the splash's three stages
  // (outcome G), the main menu.
  [[nodiscard]] fs::path NewcomerScript() const {
    json steps = {{{"at", 0.0}, {"config_server", {{"root", sample.served.string()}}}},
                  {{"at", 0.0}, {"expect", {{"scene", "Consent"}}}},
                  {{"at", 0.5}, {"click", "Canvas/ConsentUntick/TickButton"}},
                  {{"at", 1.0}, {"click", "Canvas/ConsentTick/OkButton"}},
                  {{"at", 1.3}, {"expect", {{"scene", "Splash"}}}},
                  {{"at", 4.0}, {"expect", {{"log", "G"}}}},
                  {{"at", 28.0}, {"expect", {{"scene", "MainMenu"}}}},
                  {{"at", 28.55}, {"config_server", "stop"}}};
    return Script(steps, "newcomer");
  }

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

  // The daily-reward panel sits between the menu's title and its row of buttons along the bottom:
  // with the panel up the row looks as it does without it, and so does the title.
  const engine::Texture2D daily = Picture("7-menu-daily-rewards.png");
  const engine::Texture2D menu = Picture("8-menu.png");
  EXPECT_LT(Difference(daily, menu, {100, 455, 1215, 510}), 0.5);
  EXPECT_LT(Difference(daily, menu, {520, 110, 760, 160}), 0.5);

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

// Into level 1 from the menu, whose normal banner stays up in the game, and through a pause and
// resume, which adds the full-width smart banner: both times the health bar and every control lie
// above the banners, untouched (the layout check runs on the window as it is).
TEST_F(WindowScenario, TheGameKeepsItsHealthBarAndControlsClearOfTheNormalAndTheSmartBanner) {
  json steps = json::parse(std::ifstream(NewcomerScript()));
  steps.erase(steps.end() - 1);  // the server stays up
  for (const char* step : {
           R"({"at": 28.1, "click": "Canvas/WelcomePanel/CollectButton"})",
           R"({"at": 28.3, "click": "Canvas/DailyRewardPanel/ClaimButton"})",
           R"({"at": 28.5, "click": "Canvas/DailyRewardPanel/CloseButton"})",
           R"({"at": 28.7, "click": "Canvas/PlayButton"})",
           R"({"at": 30.1, "ad": "close"})",
           R"({"at": 30.6, "click": "Canvas/ChallengeButton"})",
           R"({"at": 32.0, "ad": "close"})",
           R"({"at": 32.6, "click": "Canvas/Scroll/Level1"})",
           R"({"at": 42.8, "expect": {"scene": "PrewScene"}})",
           R"({"at": 42.9, "click": "Canvas/StartButton"})",
           R"({"at": 43.0, "await": {"within": 5, "active": "Canvas/PlayButton"}})",
           R"({"at": 43.1, "click": "Canvas/PlayButton"})",
           R"({"at": 44.0, "screenshot": "SHOTS/game-1-normal-banner.png"})",
           R"({"at": 44.0, "expect": {"layout": "clear"}})",
           R"({"at": 44.1, "click": "Canvas/PauseBtn"})",
           // The pause asks for an interstitial after its loading warning: closed, then resume.
           R"({"at": 45.9, "await": {"within": 8, "active": "AdOverlay"}})",
           R"({"at": 46.0, "ad": "close"})",
           R"({"at": 46.5, "click": "Canvas/PausedPanel/ResumeButton"})",
           R"({"at": 46.7, "expect": {"inactive": "Canvas/PausedPanel"}})",
           R"({"at": 48.0, "screenshot": "SHOTS/game-2-smart-banner.png"})",
           R"({"at": 48.0, "expect": {"layout": "clear"}})",
           R"({"at": 48.1, "quit": true})",
       }) {
    std::string text = step;
    if (auto at = text.find("SHOTS"); at != std::string::npos) text.replace(at, 5, kShots.string());
    steps.push_back(json::parse(text));
  }
  for (const char* name : {"game-1-normal-banner.png", "game-2-smart-banner.png"})
    fs::remove(kShots / name);  // no earlier run's shot may pass
  WindowRun run = Play("--dt 0.05 --seconds 60 --streaming-assets " + sample.shipped.string() +
                       " --script " + Script(steps, "game-banners").string());
  ASSERT_EQ(run.code, 0) << run.output;

  const PixelTest green = [](engine::Color32 c) { return c.g > c.r + 60 && c.g > c.b + 60; };
  // The test banners are drawn in their network's colour (AdMob's blue).
  const PixelTest strip = [](engine::Color32 c) { return c.b > 200 && c.r < 120; };
  struct Shot {
    const char* file;
    int stripLeft;  // where the banner's strip starts at the bottom
  };
  for (const Shot& shot :
       {Shot{"game-1-normal-banner.png", 330}, Shot{"game-2-smart-banner.png", 10}}) {
    SCOPED_TRACE(shot.file);
    const engine::Texture2D frame = Picture(shot.file);
    // The banner is the strip along the bottom 100 pixels...
    EXPECT_GT(Count(frame, strip, {shot.stripLeft, 640, shot.stripLeft + 300, 700}, 4), 500);
    // ...whose network colour hides the light strip drawn beneath it for the layout: both are the
    // same size and in the same place.
    EXPECT_EQ(Count(frame, Near("#f5f5f0", 12), {0, 560, 1280, 720}, 2), 0);
    // ...and the green health bar lies above it, whole, none of it in the strip.
    EXPECT_GT(Count(frame, green, {400, 520, 880, 620}), 1500);
    EXPECT_EQ(Count(frame, green, {0, 620, 1280, 720}), 0);
  }
}

// Level 1 from the menus, and the window twice in the background: the first time of a run only
// notes the hour (as a phone's first resume does), the second, over three seconds of wall time,
// is reported as the time away. While the window is in the background the level's clock and the
// world stand still; with the focus back the level goes on.
TEST_F(WindowScenario, ALevelStandsStillWhileTheWindowIsInTheBackgroundAndReportsTheTimeAway) {
  json steps = json::parse(std::ifstream(NewcomerScript()));
  steps.erase(steps.end() - 1);  // the server stays up
  for (const char* step : {
           R"({"at": 28.1, "click": "Canvas/WelcomePanel/CollectButton"})",
           R"({"at": 28.3, "click": "Canvas/DailyRewardPanel/CloseButton"})",
           R"({"at": 28.7, "click": "Canvas/PlayButton"})",
           R"({"at": 30.1, "ad": "close"})",
           R"({"at": 30.6, "click": "Canvas/ChallengeButton"})",
           R"({"at": 32.0, "ad": "close"})",
           R"({"at": 32.6, "click": "Canvas/Scroll/Level1"})",
           R"({"at": 42.8, "expect": {"scene": "PrewScene"}})",
           R"({"at": 42.9, "click": "Canvas/StartButton"})",
           R"({"at": 43.0, "await": {"within": 5, "active": "Canvas/PlayButton"}})",
           R"({"at": 43.1, "click": "Canvas/PlayButton"})",
           R"({"at": 43.2, "axis": {"name": "Vertical", "value": 1}})",
           R"({"at": 44.0, "focus": false})",
           R"({"at": 44.2, "focus": true})",
           R"({"at": 44.5, "focus": false})",
           R"({"at": 44.6, "screenshot": "SHOTS/focus-1-away.png"})",
           R"({"at": 44.6, "expect": {"text": "Canvas/Clock", "equals": "02:58"}})",
           R"({"at": 44.7, "await": {"within": 600, "unfocused_for": 3}})",
           R"({"at": 44.8, "screenshot": "SHOTS/focus-2-away-later.png"})",
           R"({"at": 44.8, "expect": {"text": "Canvas/Clock", "equals": "02:58"}})",
           R"({"at": 44.9, "focus": true})",
           R"({"at": 45.0, "expect": {"log_contains": "resume: "}})",
           R"({"at": 47.0, "screenshot": "SHOTS/focus-3-back.png"})",
           R"({"at": 47.0, "expect": {"text": "Canvas/Clock", "equals": "02:56"}})",
           R"({"at": 47.1, "quit": true})",
       }) {
    std::string text = step;
    if (auto at = text.find("SHOTS"); at != std::string::npos) text.replace(at, 5, kShots.string());
    steps.push_back(json::parse(text));
  }
  for (const char* name : {"focus-1-away.png", "focus-2-away-later.png", "focus-3-back.png"})
    fs::remove(kShots / name);
  const fs::path trace = data / "trace.jsonl";
  WindowRun run =
      Play("--dt 0.05 --seconds 900 --streaming-assets " + sample.shipped.string() + " --trace " +
           trace.string() + " --script " + Script(steps, "focus-away").string());
  ASSERT_EQ(run.code, 0) << run.output;

  // The trace: the first resume stored "FirstTime", the second reported its time away, at least
  // the three seconds waited, as the log line and as the analytics event of the same text.
  std::vector<std::string> resumes;
  std::vector<std::string> pausedFor;
  bool firstTimeStoredBeforeAReport = false;
  std::ifstream lines(trace);
  for (std::string line; std::getline(lines, line);) {
    const json entry = json::parse(line);
    const std::string text = entry.value("text", "");
    if (text.starts_with("resume: ")) resumes.push_back(text.substr(8));
    if (entry.value("event", "") == "setting" && entry.value("key", "") == "FirstTime" &&
        entry.value("int", -1) == 1)
      firstTimeStoredBeforeAReport |= resumes.empty();
    if (entry.value("event", "") == "analytics" && entry.value("service", "") == "events" &&
        entry.value("name", "").starts_with("Paused For: "))
      pausedFor.push_back(entry["name"].get<std::string>().substr(12));
  }
  EXPECT_TRUE(firstTimeStoredBeforeAReport);
  ASSERT_EQ(resumes.size(), 1u) << run.output;
  EXPECT_EQ(pausedFor, resumes);
  int h = -1, m = -1, sec = -1;
  ASSERT_EQ(std::sscanf(resumes[0].c_str(), "%d:%d:%d", &h, &m, &sec), 3) << resumes[0];
  EXPECT_EQ(h, 0);
  EXPECT_EQ(m, 0);
  EXPECT_GE(sec, 3);
  EXPECT_LT(sec, 30);

  // Away, three seconds of wall time apart, the frames are the same picture although the robot is
  // told to walk on: nothing moved, the clock did not count. With the focus back it walks on.
  const engine::Texture2D away = Picture("focus-1-away.png");
  const engine::Texture2D later = Picture("focus-2-away-later.png");
  const engine::Texture2D back = Picture("focus-3-back.png");
  const auto changed = [](const engine::Texture2D& a, const engine::Texture2D& b) {
    int count = 0;
    for (int y = 0; y < a.height(); y += 2) {
      for (int x = 0; x < a.width(); x += 2) {
        const engine::Color32 p = a.GetPixel(x, y), q = b.GetPixel(x, y);
        count += std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)}) > 24;
      }
    }
    return count;
  };
  EXPECT_EQ(changed(away, later), 0);
  EXPECT_GT(changed(later, back), 20000);
}

// The privacy panel over the menu takes every press: a click in its middle, where the menu's
// Continue button lies beneath, changes nothing; its full text scrolls with the arrow keys to
// the end, inside its box.
TEST_F(WindowScenario, ThePrivacyPanelTakesTheClickAboveTheMenuAndItsTextScrollsToTheEnd) {
  json steps = json::parse(std::ifstream(NewcomerScript()));
  steps.erase(steps.end() - 1);  // the server stays up
  std::vector<std::string> texts = {
      R"({"at": 28.1, "click": "Canvas/WelcomePanel/CollectButton"})",
      R"({"at": 28.3, "click": "Canvas/DailyRewardPanel/CloseButton"})",
      R"({"at": 28.5, "click": "Canvas/PrivacyButton"})",
      R"({"at": 28.7, "expect": {"active": "Canvas/PrivacyPanel"}})",
      // Over the menu's Continue button, 10 units below the middle of the menu's safe area.
      R"({"at": 28.8, "press": {"button": 0, "down": true, "canvas": [640, 400]}})",
      R"({"at": 28.9, "press": {"button": 0, "down": false, "canvas": [640, 400]}})",
      R"({"at": 29.5, "expect": {"scene": "MainMenu"}})",
      R"({"at": 29.5, "expect": {"active": "Canvas/PrivacyPanel"}})",
      R"({"at": 29.5, "screenshot": "SHOTS/privacy-1-open.png"})",
  };
  for (int i = 0; i < 30; ++i) {
    texts.push_back(R"({"at": )" + std::to_string(29.6 + 0.1 * i) + R"(, "key": "down"})");
  }
  for (
      const char* step :
      {R"({"at": 33.0, "expect": {"scrolled_to_end": "Canvas/PrivacyPanel/FullText/PrivacyText"}})",
       R"({"at": 33.0, "expect": {"layout": "clear"}})",
       R"({"at": 33.0, "screenshot": "SHOTS/privacy-2-scrolled.png"})",
       R"({"at": 33.1, "quit": true})"}) {
    texts.emplace_back(step);
  }
  for (std::string text : texts) {
    if (auto at = text.find("SHOTS"); at != std::string::npos) text.replace(at, 5, kShots.string());
    steps.push_back(json::parse(text));
  }
  for (const char* name : {"privacy-1-open.png", "privacy-2-scrolled.png"})
    fs::remove(kShots / name);
  WindowRun run = Play("--dt 0.05 --seconds 40 --streaming-assets " + sample.shipped.string() +
                       " --script " + Script(steps, "privacy-panel").string());
  ASSERT_EQ(run.code, 0) << run.output;
  EXPECT_GT(Difference(Picture("privacy-1-open.png"), Picture("privacy-2-scrolled.png"),
                       {400, 260, 880, 460}),
            1.0);  // the text moved
}

}  // namespace
