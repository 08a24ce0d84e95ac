// The robocity executable in a window under a private Xvfb: the consent layout in a 4:3 window,
// checked on its screenshot (kept in build/window-screenshots/), and the headless fallback
// without a display.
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

#include "engine/images/image_conversion.hpp"
#include "engine/images/texture.hpp"
#include "engine/io/file.hpp"
#include "tests/engine/render/xvfb_display.hpp"

namespace {

namespace fs = std::filesystem;

const fs::path kBinary = fs::path(ROBOCITY_BINARY_DIR) / "app" / "robocity";
const fs::path kShots = fs::path(ROBOCITY_BINARY_DIR) / "window-screenshots";
const fs::path kShipped = fs::path(ROBOCITY_BINARY_DIR) / "assets" / "StreamingAssets";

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

  testing_support::XvfbDisplay xvfb;
  fs::path data;
};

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
  fs::remove(shot);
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
