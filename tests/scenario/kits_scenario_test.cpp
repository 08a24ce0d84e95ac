// The kits' test grounds headless: both demo scenes run their effects, crowd and blast without an
// error line, and a recorded run keeps its fingers and plays back to the same run.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

const fs::path kBinary = fs::path(ROBOCITY_BINARY_DIR) / "app" / "robocity";

// Gives each test its own scratch folder and a way to run the built game as a child process,
// judged by its exit code and printed text.
class KitsScenario : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id plus test name keep test processes running side by side out of each other's
    // folders.
    scratch = fs::temp_directory_path() /
              ("robocity_kits_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(scratch);
    fs::create_directories(scratch);
  }
  void TearDown() override {
    // With an error code passed in, a failed removal is ignored rather than thrown out of the
    // teardown.
    std::error_code ignored;
    fs::remove_all(scratch, ignored);
  }
  // Arguments reach the shell unescaped, so callers must quote names with spaces, as in 'Kits
  // Walk'. Each call overwrites output.txt. The code is -1 when the shell did not exit normally.
  std::pair<int, std::string> Run(const std::string& arguments) {
    const fs::path out = scratch / "output.txt";
    // Relative paths such as demo/build_list.json start from the binary's folder; if the cd fails,
    // the game is not started and the code is nonzero.
    const std::string command = "cd " + kBinary.parent_path().string() + " && " + kBinary.string() +
                                " --headless " + arguments + " > " + out.string() + " 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream in(out, std::ios::binary);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1,
            std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>())};
  }
  fs::path scratch;
};

TEST_F(KitsScenario, BothTestGroundsRunTheirEffectsWithoutAnError) {
  for (const char* scene : {"Kits", "Kits Walk"}) {
    SCOPED_TRACE(scene);
    // Long enough for the walk ground's blast (8 s) and the fire it leaves.
    auto [code, output] =
        Run("--data-dir " + (scratch / "data").string() +
            " --build-list demo/build_list.json --scene '" + scene + "' --seconds 12");
    EXPECT_EQ(code, 0) << output;
    EXPECT_EQ(output.find("ERROR"), std::string::npos) << output;
  }
}

TEST_F(KitsScenario, ARecordedRunKeepsItsFingersAndPlaysBack) {
  // Finger 1 lands at (180, 180) and moves to (180, 280), finger 2 comes down and lifts while it
  // is held, then finger 1 lifts.
  const nlohmann::json steps = {{{"at", 0.5}, {"finger", {{"id", 1}, {"position", {180, 180}}}}},
                                {{"at", 0.6}, {"finger", {{"id", 1}, {"position", {180, 280}}}}},
                                {{"at", 0.7}, {"finger", {{"id", 2}, {"canvas", {1160, 130}}}}},
                                {{"at", 1.5}, {"finger", {{"id", 2}, {"down", false}}}},
                                {{"at", 2.0}, {"finger", {{"id", 1}, {"down", false}}}}};
  const fs::path script = scratch / "steps.json";
  // The temporary stream closes at the end of this statement, so the script is complete on disk
  // before the game starts.
  std::ofstream(script) << steps.dump();
  const fs::path recording = scratch / "walk.recording.json";
  auto [code, output] = Run("--data-dir " + (scratch / "data").string() +
                            " --build-list demo/build_list.json --scene 'Kits Walk' --seconds 3 "
                            "--script " +
                            script.string() + " --record " + recording.string());
  ASSERT_EQ(code, 0) << output;
  std::ifstream in(recording);
  const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The match is on exact text: compact JSON with keys in alphabetical order, hence "canvas"
  // before "id" but "id" before "position".
  EXPECT_NE(kept.find(R"("finger":{"id":1,"position":[180,280]})"), std::string::npos) << kept;
  EXPECT_NE(kept.find(R"("finger":{"canvas":[1160,130],"id":2})"), std::string::npos) << kept;
  EXPECT_NE(kept.find(R"("finger":{"down":false,"id":2})"), std::string::npos) << kept;

  // The replay gets only the recording, with no scene or script named again.
  auto [replayed, said] = Run("--replay " + recording.string() + " --check");
  EXPECT_EQ(replayed, 0) << said;
}

}  // namespace
