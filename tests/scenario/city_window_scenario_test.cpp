// The city and its bodies in a window under a private Xvfb, from the showcase scenes
// (assets/showcase): the generated city in traffic from the chase camera behind a lead car, and
// every model standing, running and transformed. The screenshots stay in the build folder
// (window-screenshots/city-*.png) for people to look at; pixel checks find each model by its
// unlit lights, visors and flames, which keep their colour whatever the light does.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "engine/images/image_conversion.hpp"
#include "engine/images/texture.hpp"
#include "engine/io/file.hpp"
#include "tests/engine/render/xvfb_display.hpp"

namespace {

namespace fs = std::filesystem;

const fs::path kBinary = fs::path(ROBOCITY_BINARY_DIR) / "app" / "robocity";
const fs::path kShots = fs::path(ROBOCITY_BINARY_DIR) / "window-screenshots";

struct Rect {
  int x0, y0, x1, y1;  // pixels, y from the top of the screenshot
};

class CityWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(xvfb.display().empty()) << "Xvfb could not be started";
    data = fs::temp_directory_path() /
           ("robocity_city_window_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(data);
    fs::create_directories(data);
    fs::create_directories(kShots);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(data, ignored);
  }

  // Runs one showcase scene in the window on the virtual clock with a fixed seed (the traffic the
  // same every run) and keeps the frames asked for.
  void Show(const std::string& scene, double seconds,
            const std::vector<std::pair<std::string, std::string>>& shots) {
    std::string args = "--build-list showcase/build_list.json --scene \"" + scene +
                       "\" --seed 1 --dt 0.05 --seconds " + std::to_string(seconds);
    for (const auto& [at, file] : shots) {
      fs::remove(kShots / file);  // no picture of an earlier run may pass for this one's
      args += " --screenshot " + at + "=" + (kShots / file).string();
    }
    fs::path out = data / "output.txt";
    std::string command = kBinary.string() + " --data-dir " + data.string() + " " + args + " > " +
                          out.string() + " 2>&1";
    int status = std::system(command.c_str());
    std::ifstream in(out, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command << "\n" << text;
    EXPECT_NE(text.find("robocity: window 1280x720"), std::string::npos) << text;
    EXPECT_EQ(text.find("ERROR"), std::string::npos) << text;
    for (const auto& [at, file] : shots) ASSERT_TRUE(fs::exists(kShots / file)) << file;
  }

  static engine::Texture2D Picture(const std::string& file) {
    engine::Texture2D picture(1, 1);
    auto loaded =
        engine::ImageConversion::LoadImage(picture, engine::File::ReadAllBytes(kShots / file));
    EXPECT_TRUE(loaded) << file << ": " << loaded.error;
    return picture;
  }

  // Pixels of the rectangle within `tolerance` of the colour "#rrggbb" on every channel.
  static int Count(const engine::Texture2D& shot, const char* hex, Rect r, int tolerance = 10) {
    auto channel = [&](int i) { return std::stoi(std::string(hex + 1 + 2 * i, 2), nullptr, 16); };
    const int want[3] = {channel(0), channel(1), channel(2)};
    int count = 0;
    for (int y = r.y0; y < r.y1; ++y) {
      for (int x = r.x0; x < r.x1; ++x) {
        engine::Color32 c = shot.GetPixel(x, y);
        if (std::abs(c.r - want[0]) <= tolerance && std::abs(c.g - want[1]) <= tolerance &&
            std::abs(c.b - want[2]) <= tolerance) {
          ++count;
        }
      }
    }
    return count;
  }

  // Mean difference per channel between two shots inside a rectangle.
  static double Difference(const engine::Texture2D& a, const engine::Texture2D& b, Rect r) {
    double sum = 0;
    int samples = 0;
    for (int y = r.y0; y < r.y1; y += 2) {
      for (int x = r.x0; x < r.x1; x += 2) {
        engine::Color32 p = a.GetPixel(x, y), q = b.GetPixel(x, y);
        sum += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
        samples += 3;
      }
    }
    return sum / samples;
  }

  testing_support::XvfbDisplay xvfb;
  fs::path data;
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
