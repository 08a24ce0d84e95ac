// The game in a window as the window tests run it: a private Xvfb for the test, a scratch data
// folder of the test's own, the robocity executable run with the test's arguments and script,
// the screenshots it keeps in the build folder (window-screenshots/) for people and CI to look
// at, and the pixel readers the checks of those screenshots use.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "engine/images/image_conversion.hpp"
#include "engine/images/texture.hpp"
#include "engine/io/file.hpp"
#include "tests/engine/render/xvfb_display.hpp"

namespace windowtest {

namespace fs = std::filesystem;
using nlohmann::json;

inline const fs::path kBinary = fs::path(ROBOCITY_BINARY_DIR) / "app" / "robocity";
inline const fs::path kShots = fs::path(ROBOCITY_BINARY_DIR) / "window-screenshots";
inline const fs::path kShipped = fs::path(ROBOCITY_BINARY_DIR) / "assets" / "StreamingAssets";

// Pixels from the top-left corner of a screenshot, x1 and y1 not included.
struct Rect {
  int x0, y0, x1, y1;
};

struct WindowRun {
  int code = -1;
  std::string output;
};

// Screenshot moments given on the command line: seconds of unscaled time, file in kShots.
using Shots = std::vector<std::pair<std::string, std::string>>;

using PixelTest = std::function<bool(engine::Color32)>;

class WindowGame : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(xvfb.display().empty()) << "Xvfb could not be started";
    // Unique per process and test: other checkouts may run the same test at the same time.
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '-');
    data =
        fs::temp_directory_path() / ("robocity_window_" + std::to_string(::getpid()) + "_" + name);
    fs::remove_all(data);
    fs::create_directories(data);
    fs::create_directories(kShots);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(data, ignored);
  }

  // The steps as a script file of the data folder.
  [[nodiscard]] fs::path Script(const json& steps, const std::string& name) const {
    const fs::path script = data / (name + ".json");
    std::ofstream(script) << steps.dump();
    return script;
  }

  // Runs the game with `args` (--data-dir is the test's own unless `dataDir` names another) and
  // keeps the frames asked for; a shot that an earlier run left can never pass for this one's.
  WindowRun Play(const std::string& args, const Shots& shots = {}, const fs::path& dataDir = {}) {
    std::string command = kBinary.string() + " --data-dir " +
                          (dataDir.empty() ? data : dataDir).string() + " " + args;
    for (const auto& [at, file] : shots) {
      fs::remove(kShots / file);
      command += " --screenshot " + at + "=" + (kShots / file).string();
    }
    const fs::path out = data / "output.txt";
    const int status = std::system((command + " > " + out.string() + " 2>&1").c_str());
    std::ifstream in(out, std::ios::binary);
    WindowRun run{WIFEXITED(status) ? WEXITSTATUS(status) : -1,
                  std::string((std::istreambuf_iterator<char>(in)), {})};
    if (run.output.empty()) run.output = "(no output from: " + command + ")";
    if (run.code == 0) {
      for (const auto& [at, file] : shots)
        EXPECT_TRUE(fs::exists(kShots / file)) << file << "\n" << run.output;
    }
    return run;
  }

  // A picture by path; a relative one is a screenshot of kShots.
  static engine::Texture2D Picture(const fs::path& path) {
    const fs::path file = path.is_absolute() ? path : kShots / path;
    engine::Texture2D picture(1, 1);
    if (!fs::exists(file)) {
      ADD_FAILURE() << file << " is missing";
      return picture;
    }
    auto loaded = engine::ImageConversion::LoadImage(picture, engine::File::ReadAllBytes(file));
    EXPECT_TRUE(loaded) << file << ": " << loaded.error;
    return picture;
  }

  static Rect Whole(const engine::Texture2D& shot) { return {0, 0, shot.width(), shot.height()}; }

  // The shot's pixel at (x, y) of the 1280 x 720 layout, whatever size the window had.
  static engine::Color32 At(const engine::Texture2D& shot, int x, int y) {
    return shot.GetPixel(x * shot.width() / 1280, y * shot.height() / 720);
  }

  static int Brightness(engine::Color32 c) { return std::max({c.r, c.g, c.b}); }

  // Within `tolerance` of the colour "#rrggbb" on every channel.
  static PixelTest Near(const char* hex, int tolerance = 10) {
    auto channel = [&](int i) { return std::stoi(std::string(hex + 1 + 2 * i, 2), nullptr, 16); };
    return [r = channel(0), g = channel(1), b = channel(2), tolerance](engine::Color32 c) {
      return std::abs(c.r - r) <= tolerance && std::abs(c.g - g) <= tolerance &&
             std::abs(c.b - b) <= tolerance;
    };
  }

  // Pixels of the rectangle that pass the test, sampled every `stride`th pixel each way.
  static int Count(const engine::Texture2D& shot, const PixelTest& pick, Rect r, int stride = 1) {
    int count = 0;
    for (int y = r.y0; y < r.y1; y += stride) {
      for (int x = r.x0; x < r.x1; x += stride) count += pick(shot.GetPixel(x, y)) ? 1 : 0;
    }
    return count;
  }

  // Mean difference per channel between two shots inside a rectangle.
  static double Difference(const engine::Texture2D& a, const engine::Texture2D& b, Rect r) {
    double sum = 0;
    int samples = 0;
    for (int y = r.y0; y < r.y1; y += 2) {
      for (int x = r.x0; x < r.x1; x += 2) {
        const engine::Color32 p = a.GetPixel(x, y), q = b.GetPixel(x, y);
        sum += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
        samples += 3;
      }
    }
    return samples == 0 ? 0.0 : sum / samples;
  }

  // Mean difference per channel between the shot's rectangle and the picture scaled into it.
  static double Difference(const engine::Texture2D& shot, Rect r,
                           const engine::Texture2D& picture) {
    double sum = 0;
    int samples = 0;
    const int w = r.x1 - r.x0, h = r.y1 - r.y0;
    for (int j = 4; j < 60; j += 3) {
      for (int i = 4; i < 60; i += 3) {
        const engine::Color32 a = shot.GetPixel(r.x0 + i * w / 64, r.y0 + j * h / 64);
        const engine::Color32 b =
            picture.GetPixel(i * picture.width() / 64, j * picture.height() / 64);
        sum += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
        samples += 3;
      }
    }
    return sum / samples;
  }

  testing_support::XvfbDisplay xvfb;
  fs::path data;
};

}  // namespace windowtest
