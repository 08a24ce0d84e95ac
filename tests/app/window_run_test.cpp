// The robocity executable in a window under a private Xvfb: the newcomer's path through consent,
// the splash and into the menu driven by real pointer clicks, with screenshots kept in the build
// folder (window-screenshots/) for people and CI to look at, and pixel checks of what they show.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/images/image_conversion.hpp"
#include "engine/images/texture.hpp"
#include "engine/io/file.hpp"
#include "tests/engine/render/xvfb_display.hpp"

namespace {

namespace fs = std::filesystem;

const fs::path kBinary = fs::path(ROBOCITY_BINARY_DIR) / "app" / "robocity";
const fs::path kShots = fs::path(ROBOCITY_BINARY_DIR) / "window-screenshots";
const fs::path kShipped = fs::path(ROBOCITY_BINARY_DIR) / "assets" / "StreamingAssets";
const fs::path kNewcomer = fs::path(ROBOCITY_SOURCE_DIR) / "assets" / "scenarios" / "newcomer.json";

struct Outcome {
  int code = -1;
  std::string output;
};

class WindowRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(xvfb.display().empty()) << "Xvfb could not be started";
    data = fs::temp_directory_path() /
           ("robocity_window_" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(data);
    fs::create_directories(data);
    fs::create_directories(kShots);
  }
  void TearDown() override { fs::remove_all(data); }

  Outcome Play(const std::string& args) {
    fs::path out = data / "output.txt";
    std::string command = kBinary.string() + " --data-dir " + data.string() + " " + args + " > " +
                          out.string() + " 2>&1";
    int status = std::system(command.c_str());
    std::stringstream text;
    text << std::ifstream(out).rdbuf();
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text.str()};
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

  testing_support::XvfbDisplay xvfb;
  fs::path data;
};

TEST_F(WindowRunTest, ANewcomerClicksThroughConsentAndTheSplashIntoTheMenu) {
  const std::vector<std::pair<std::string, std::string>> shots = {{"0.4", "1-consent.png"},
                                                                  {"0.8", "2-consent-ticked.png"},
                                                                  {"2", "3-splash.png"},
                                                                  {"20", "4-splash-later.png"},
                                                                  {"28.5", "5-menu.png"}};
  std::string args = "--dt 0.05 --seconds 28.6 --script " + kNewcomer.string();
  for (const auto& [at, file] : shots)
    args += " --screenshot " + at + "=" + (kShots / file).string();
  Outcome run = Play(args);
  // The script's own checks (consent stored, splash, outcome G, main menu) passed with clicks
  // that went through the hit test.
  ASSERT_EQ(run.code, 0) << run.output;
  EXPECT_EQ(run.output.rfind("robocity: window 1280x720", 0), 0u) << run.output;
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

// The simulated networks' ads as a phone shows test ads: offline, the splash still starts the ad
// layer (outcome L), the AdMob rewarded video that the normal banner's load brings up covers the
// screen with its close button in the corner, and once it has closed a smart banner asked for
// from the menu spans the bottom edge.
TEST_F(WindowRunTest, TestAdsCoverTheScreenAndBannersSitAtTheEdge) {
  const fs::path script = data / "ads.json";
  std::ofstream(script) << R"([
    {"at": 0.5, "click": "Canvas/ConsentUntick/TickButton"},
    {"at": 1.0, "click": "Canvas/ConsentTick/OkButton"},
    {"at": 3.0, "expect": {"active": "AdOverlay"}},
    {"at": 5.0, "expect": {"scene": "MainMenu"}},
    {"at": 7.0, "call": "AdsManagerMainMenu.request_smart_banner"},
    {"at": 8.5, "expect": {"ad": {"network": "admob", "format": "banner", "op": "impression"}}}
  ])";
  const fs::path up = kShots / "ad-1-full-screen.png";
  const fs::path banner = kShots / "ad-2-banner.png";
  Outcome run = Play("--dt 0.05 --seconds 9 --reachability none --script " + script.string() +
                     " --screenshot 3=" + up.string() + " --screenshot 8.9=" + banner.string());
  ASSERT_EQ(run.code, 0) << run.output;

  engine::Texture2D cover = Picture(up);
  const engine::Color32 close = cover.GetPixel(1192, 32);  // the button, beside its cross
  EXPECT_NEAR(close.r, 77, 12);
  EXPECT_NEAR(close.b, 87, 12);
  EXPECT_LT(Brightness(cover.GetPixel(100, 650)), 40);  // the page dims the game below it

  engine::Texture2D strip = Picture(banner);
  for (int x : {20, 640, 1260}) EXPECT_GT(Brightness(strip.GetPixel(x, 700)), 220) << x;
  EXPECT_NE(strip.GetPixel(1192, 32), close);  // the full-screen ad is gone
}

TEST_F(WindowRunTest, AFourByThreeWindowKeepsTheConsentLayout) {
  fs::path shot = kShots / "consent-960x720.png";
  Outcome run = Play("--dt 0.05 --seconds 0.5 --window 960x720 --screenshot 0.4=" + shot.string());
  ASSERT_EQ(run.code, 0) << run.output;
  engine::Texture2D frame = Picture(shot);
  ASSERT_EQ(frame.width(), 960);
  // The canvas scale blends the width and height ratios: sqrt(0.75 * 1).
  const double scale = std::sqrt(0.75);
  int w = static_cast<int>(512 * scale);
  int h = static_cast<int>(320 * scale);
  engine::Texture2D untick = Picture(kShipped / "RobocityConsentS1.jpg");
  EXPECT_LT(Difference(frame, 480 - w / 2, 360 - h / 2, w, h, untick), 12.0);
}

TEST_F(WindowRunTest, NoDisplayMeansOneLineAndAHeadlessRun) {
  ::unsetenv("DISPLAY");
  Outcome run = Play("--seconds 0.2 --screenshot 0.1=" + (data / "never.png").string());
  EXPECT_EQ(run.code, 0) << run.output;
  EXPECT_EQ(run.output.rfind("robocity: no window (no display", 0), 0u) << run.output;
  EXPECT_FALSE(fs::exists(data / "never.png"));
}

}  // namespace
