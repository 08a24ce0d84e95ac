// The newcomer's path in a window under a private Xvfb: through consent, the splash (against this
// test's own configuration server on a free port) and into the menu, driven by real pointer
// clicks through the UI's hit test, with screenshots kept in the build folder
// (window-screenshots/) for people and CI to look at, and pixel checks of what they show.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/images/image_conversion.hpp"
#include "engine/images/texture.hpp"
#include "engine/io/file.hpp"
#include "tests/engine/render/xvfb_display.hpp"
#include "tests/scenario/free_port.hpp"
#include "tests/startup/sample_configuration.hpp"

namespace {

namespace fs = std::filesystem;

const fs::path kBinary = fs::path(ROBOCITY_BINARY_DIR) / "app" / "robocity";
const fs::path kShots = fs::path(ROBOCITY_BINARY_DIR) / "window-screenshots";
const fs::path kShipped = fs::path(ROBOCITY_BINARY_DIR) / "assets" / "StreamingAssets";

struct Outcome {
  int code = -1;
  std::string output;
};

class WindowScenario : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(xvfb.display().empty()) << "Xvfb could not be started";
    // Unique per process: other checkouts may run the same test at the same time.
    data = fs::temp_directory_path() /
           ("robocity_window_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(data);
    fs::create_directories(data);
    fs::create_directories(kShots);
    port = scenariotest::FreePort();
    ASSERT_NE(port, 0);
    fs::copy(startuptest::kShipped, data / "StreamingAssets", fs::copy_options::recursive);
    sample = startuptest::SampleConfiguration::Make(data, port);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(data, ignored);
  }

  Outcome Play(const std::string& args) {
    fs::path out = data / "output.txt";
    std::string command = kBinary.string() + " --data-dir " + data.string() + " " + args + " > " +
                          out.string() + " 2>&1";
    int status = std::system(command.c_str());
    std::ifstream in(out, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (text.empty()) text = "(no output from: " + command + ")";
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text};
  }

  static engine::Texture2D Picture(const fs::path& path) {
    engine::Texture2D picture(1, 1);
    auto bytes = engine::File::ReadAllBytes(path);
    auto loaded = engine::ImageConversion::LoadImage(picture, bytes);
    EXPECT_TRUE(loaded) << path << ": " << loaded.error;
    return picture;
  }

  // Mean difference per channel between the screenshot's rectangle and the picture scaled into it.
  static double Difference(const engine::Texture2D& shot, int x0, int y0, int w, int h,
                           const engine::Texture2D& picture) {
    double sum = 0;
    int samples = 0;
    for (int j = 4; j < 60; j += 3) {
      for (int i = 4; i < 60; i += 3) {
        int sx = x0 + i * w / 64;
        int sy = y0 + j * h / 64;
        int px = i * picture.width() / 64;
        int py = j * picture.height() / 64;
        engine::Color32 a = shot.GetPixel(sx, sy);
        engine::Color32 b = picture.GetPixel(px, py);
        sum += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
        samples += 3;
      }
    }
    return sum / samples;
  }

  static int Brightness(engine::Color32 c) { return std::max({c.r, c.g, c.b}); }

  // The newcomer's script, against this test's server: consent ticked and confirmed by clicks,
  // the splash's three stages (outcome G), the main menu.
  [[nodiscard]] fs::path Script() const {
    const std::string base = "http://127.0.0.1:" + std::to_string(port);
    nlohmann::json steps = {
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
    fs::path script = data / "newcomer.json";
    std::ofstream(script) << steps.dump();
    return script;
  }

  testing_support::XvfbDisplay xvfb;
  fs::path data;
  int port = 0;
  startuptest::SampleConfiguration sample;
};

TEST_F(WindowScenario, ANewcomerClicksThroughConsentAndTheSplashIntoTheMenu) {
  const std::vector<std::pair<std::string, std::string>> shots = {{"0.4", "1-consent.png"},
                                                                  {"0.8", "2-consent-ticked.png"},
                                                                  {"2", "3-splash.png"},
                                                                  {"20", "4-splash-later.png"},
                                                                  {"28.5", "5-menu.png"}};
  std::string args = "--dt 0.05 --seconds 28.6 --streaming-assets " + sample.shipped.string() +
                     " --script " + Script().string();
  for (const auto& [at, file] : shots) {
    fs::remove(kShots / file);  // no picture of an earlier run may pass for this one's
    args += " --screenshot " + at + "=" + (kShots / file).string();
  }
  Outcome run = Play(args);
  // The script's own checks (consent stored, splash, outcome G, main menu) passed with clicks
  // that went through the hit test.
  ASSERT_EQ(run.code, 0) << run.output;
  EXPECT_NE(run.output.find("robocity: window 1280x720"), std::string::npos) << run.output;
  for (const auto& [at, file] : shots) ASSERT_TRUE(fs::exists(kShots / file)) << file;

  // The consent panel's picture fills its 512 x 320 rectangle in the middle of the frame.
  engine::Texture2D consent = Picture(kShots / "1-consent.png");
  EXPECT_EQ(consent.width(), 1280);
  engine::Texture2D untick = Picture(kShipped / "RobocityConsentS1.jpg");
  EXPECT_LT(Difference(consent, 384, 200, 512, 320, untick), 12.0);
  EXPECT_LT(Brightness(consent.GetPixel(200, 360)), 40);   // left of the panel: background
  EXPECT_LT(Brightness(consent.GetPixel(1080, 360)), 40);  // right of it
  // After the tick, the ticked picture shows instead.
  engine::Texture2D ticked = Picture(kShots / "2-consent-ticked.png");
  engine::Texture2D tick = Picture(kShipped / "RobocityConsentS2.jpg");
  EXPECT_LT(Difference(ticked, 384, 200, 512, 320, tick), 12.0);
  EXPECT_GT(Difference(consent, 384, 200, 512, 320, tick),
            Difference(consent, 384, 200, 512, 320, untick));

  // The splash's loading bar (480 x 16 below the middle) fills as the splash goes on.
  auto filled = [](const engine::Texture2D& shot) {
    int count = 0;
    for (int x = 400; x < 880; ++x) {
      engine::Color32 c = shot.GetPixel(x, 510);
      if (c.g > c.r + 30 && c.b > c.r + 30) ++count;  // the bar's teal
    }
    return count;
  };
  EXPECT_LT(filled(Picture(kShots / "3-splash.png")),
            filled(Picture(kShots / "4-splash-later.png")));

  // The menu draws its title text in its rectangle (600 x 80, 200 above the middle).
  engine::Texture2D menu = Picture(kShots / "5-menu.png");
  int lit = 0;
  for (int y = 120; y < 200; ++y) {
    for (int x = 340; x < 940; ++x) lit += Brightness(menu.GetPixel(x, y)) > 30 ? 1 : 0;
  }
  EXPECT_GT(lit, 500);
}

// The way into a game, clicked through the hit test: the main menu's welcome and daily-reward
// panels, the mode selection, the level list with only level 1 open, and the pre-game scene.
TEST_F(WindowScenario, APlayerClicksFromTheMenuIntoTheFirstLevel) {
  nlohmann::json steps = nlohmann::json::parse(std::ifstream(Script()));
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
    steps.push_back(nlohmann::json::parse(step));
  const fs::path script = data / "into-level-1.json";
  std::ofstream(script) << steps.dump();

  const std::vector<std::pair<std::string, std::string>> shots = {
      {"28.05", "6-menu-welcome.png"},
      {"28.4", "7-menu-daily-rewards.png"},
      {"28.6", "8-menu.png"},
      {"30.5", "9-mode-selection.png"},
      {"32.5", "10-level-selection.png"},
      {"33.0", "11-level-loading.png"},
      {"43.0", "12-pre-game.png"}};
  std::string args = "--dt 0.05 --seconds 43.1 --streaming-assets " + sample.shipped.string() +
                     " --script " + script.string();
  for (const auto& [at, file] : shots)
    args += " --screenshot " + at + "=" + (kShots / file).string();
  Outcome run = Play(args);
  ASSERT_EQ(run.code, 0) << run.output;
  for (const auto& [at, file] : shots) ASSERT_TRUE(fs::exists(kShots / file)) << file;

  // Level 1's button shows its own blue; level 2's is dimmed by its lock overlay. The buttons sit
  // at (-360, 120) and (-180, 120) from the middle of the list, in screen pixels from the top.
  engine::Texture2D levels = Picture(kShots / "10-level-selection.png");
  const engine::Color32 open = levels.GetPixel(640 - 360 - 50, 360 - 120 + 50);
  const engine::Color32 locked = levels.GetPixel(640 - 180 - 50, 360 - 120 + 50);
  EXPECT_GT(open.b, 150) << int(open.r) << "," << int(open.g) << "," << int(open.b);
  EXPECT_LT(locked.b, 100) << int(locked.r) << "," << int(locked.g) << "," << int(locked.b);
}

}  // namespace
