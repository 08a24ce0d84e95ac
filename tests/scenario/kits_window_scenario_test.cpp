// The gameplay kits' test ground in a window under a private Xvfb, driven by touch events as a
// phone delivers them: one finger holds the gas pedal while another steers with the stick, and on
// foot one thumb walks the character with the move stick while the other runs, jumps and fires.
// Screenshots stay in the build folder (window-screenshots/kits-*.png) to look at.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/images/image_conversion.hpp"
#include "engine/images/texture.hpp"
#include "engine/io/file.hpp"
#include "tests/engine/render/xvfb_display.hpp"

namespace {

namespace fs = std::filesystem;

const fs::path kBinary = fs::path(ROBOCITY_BINARY_DIR) / "app" / "robocity";
const fs::path kShots = fs::path(ROBOCITY_BINARY_DIR) / "window-screenshots";

class KitsWindowScenario : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(xvfb.display().empty()) << "Xvfb could not be started";
    data = fs::temp_directory_path() /
           ("robocity_kits_window_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(data);
    fs::create_directories(data);
    fs::create_directories(kShots);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(data, ignored);
  }

  // Runs the demo scene with the steps and keeps the screenshots; the exit code and output.
  std::pair<int, std::string> Play(const std::string& scene, const nlohmann::json& steps,
                                   double seconds,
                                   const std::vector<std::pair<double, std::string>>& shots) {
    fs::path script = data / "steps.json";
    std::ofstream(script) << steps.dump();
    std::string command =
        "cd " + (kBinary.parent_path()).string() + " && " + kBinary.string() + " --data-dir " +
        (data / "run").string() + " --build-list demo/build_list.json --scene '" + scene +
        "' --dt 0.02 --seconds " + std::to_string(seconds) + " --script " + script.string();
    for (const auto& [at, file] : shots) {
      fs::remove(kShots / file);
      command += " --screenshot " + std::to_string(at) + "=" + (kShots / file).string();
    }
    fs::path out = data / "output.txt";
    int status = std::system((command + " > " + out.string() + " 2>&1").c_str());
    std::ifstream in(out, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text};
  }

  static engine::Texture2D Picture(const fs::path& path) {
    engine::Texture2D picture(1, 1);
    auto loaded = engine::ImageConversion::LoadImage(picture, engine::File::ReadAllBytes(path));
    EXPECT_TRUE(loaded) << path << ": " << loaded.error;
    return picture;
  }

  // Pixels of the picture for which `pick` holds, sampled every 4th pixel each way.
  template <class Pick>
  static int Count(const engine::Texture2D& shot, Pick pick) {
    int n = 0;
    for (int y = 0; y < shot.height(); y += 4) {
      for (int x = 0; x < shot.width(); x += 4) n += pick(shot.GetPixel(x, y)) ? 1 : 0;
    }
    return n;
  }

  static nlohmann::json Finger(double at, int id, float x, float y) {
    return {{"at", at}, {"finger", {{"id", id}, {"position", {x, y}}}}};
  }
  static nlohmann::json Lift(double at, int id) {
    return {{"at", at}, {"finger", {{"id", id}, {"down", false}}}};
  }

  testing_support::XvfbDisplay xvfb;
  fs::path data;
};

TEST_F(KitsWindowScenario, AFingerOnTheGasAndOneOnTheStickDriveTheCar) {
  // Gas pedal (bottom right, 140 x 180 around (1160, 150)), the stick (220 x 220 around
  // (180, 180)) pushed right to steer, then a brake.
  nlohmann::json steps = {
      Finger(0.5, 1, 1160, 150),
      Finger(1.5, 2, 180, 180),
      Finger(1.6, 2, 260, 180),
      {{"at", 2.5}, {"expect", {{"position", "Car"}, {"near", {0, 1, 0}}, {"beyond", 3}}}},
      Lift(3.0, 2),
      Lift(4.5, 1),
      Finger(4.6, 3, 980, 120),
      {{"at", 4.6}, {"expect", {{"position", "Car"}, {"near", {0, 1, 0}}, {"beyond", 10}}}},
      Lift(6.0, 3)};
  auto [code, output] =
      Play("Kits", steps, 6.1, {{1.0, "kits-1-car.png"}, {3.0, "kits-2-car-steering.png"}});
  ASSERT_EQ(code, 0) << output;
  EXPECT_NE(output.find("robocity: window"), std::string::npos) << output;
  // The chase camera draws the ground (grey-green), not an empty frame.
  engine::Texture2D shot = Picture(kShots / "kits-2-car-steering.png");
  const int ground = Count(shot, [](engine::Color32 c) {
    return c.g > 70 && c.g < 120 && c.r > 60 && c.b > 60 && c.b < c.g;
  });
  EXPECT_GT(ground, 5000) << "the ground fills the lower half";
  // The red car body is in the picture.
  EXPECT_GT(Count(shot, [](engine::Color32 c) { return c.r > 150 && c.g < 60 && c.b < 60; }), 100);
}

TEST_F(KitsWindowScenario, TwoThumbsWalkRunJumpAndFireOnFoot) {
  nlohmann::json steps = {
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
  auto [code, output] = Play("Kits Walk", steps, 8.6,
                             {{1.2, "kits-3-walk.png"},
                              {4.8, "kits-4-fire.png"},
                              {6.4, "kits-5-menu.png"},
                              {8.3, "kits-6-blast.png"}});
  ASSERT_EQ(code, 0) << output;
  // Fire, muzzle flashes and sparks: bright orange and yellow pixels.
  engine::Texture2D firing = Picture(kShots / "kits-4-fire.png");
  EXPECT_GT(Count(firing, [](engine::Color32 c) { return c.r > 200 && c.g > 120 && c.b < 110; }),
            40);
  // The side menu has slid in over the left of the screen (dark blue panel at x 10..330).
  engine::Texture2D menu = Picture(kShots / "kits-5-menu.png");
  engine::Color32 panel = menu.GetPixel(40, 300);
  EXPECT_LT(panel.r, 60);
  EXPECT_GT(panel.b, panel.r);
}

}  // namespace
