// `robocity layout`: every shipped scene passes at the window shapes players use, and a scene
// with faults is named with each element and its problem.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

struct Result {
  int code = -1;
  std::string out;
};

// Runs the command through the shell, which splits args into words, so args must hold nothing the
// shell would treat specially. Stderr is dropped because callers parse the output as JSON.
Result Layout(const std::string& args) {
  const std::string command =
      std::string(ROBOCITY_BINARY_DIR) + "/app/robocity layout " + args + " 2>/dev/null";
  Result result;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return result;
  char buffer[65536];
  // Reads until the end of the output before closing the pipe; closing early could cut the program
  // off in the middle of its writing.
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
    result.out.append(buffer, n);
  }
  const int status = ::pclose(pipe);
  result.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

// Each problem as "scene: element problem [by]", for a readable failure.
std::vector<std::string> Problems(const json& scene) {
  std::vector<std::string> found;
  for (const json& layout : scene["layouts"]) {
    for (const json& p : layout["problems"]) {
      // Only some problems name a second element, so "by" falls back to an empty string.
      found.push_back(scene["scene"].get<std::string>() + " " +
                      layout["window"].get<std::string>() + " " + layout["banners"].dump() +
                      " panel " + layout["panel"].dump() + ": " + p["element"].get<std::string>() +
                      " " + p["problem"].get<std::string>() + " " + p.value("by", ""));
    }
  }
  return found;
}

// The parameter is the window size as text, passed on to --window as it stands.
class EveryScene : public ::testing::TestWithParam<const char*> {};

TEST_P(EveryScene, HasEveryElementOnScreenUncoveredAndItsTextsFitting) {
  const Result run = Layout(std::string("--all-scenes --window ") + GetParam());
  // With exceptions turned off, bad JSON gives a discarded value that is not an object, so the
  // next line can fail with the start of the output.
  const json out = json::parse(run.out, nullptr, false);
  ASSERT_TRUE(out.is_object()) << run.out.substr(0, 2000);
  std::vector<std::string> problems;
  std::size_t elements = 0;
  for (const json& scene : out["scenes"]) {
    // Has to come before Problems, which reads "layouts" without asking whether it is there.
    ASSERT_FALSE(scene.contains("error")) << scene.dump();
    for (const auto& p : Problems(scene)) problems.push_back(p);
    for (const json& layout : scene["layouts"]) elements += layout["elements"].size();
  }
  // The message is built only when the check fails, so front() is never called on an empty list.
  EXPECT_TRUE(problems.empty()) << problems.size() << " problems, first: " << problems.front();
  EXPECT_EQ(run.code, problems.empty() ? 0 : 1);
  EXPECT_GT(elements, 100u);  // the scenes' buttons and controls were there to be checked
}

INSTANTIATE_TEST_SUITE_P(Windows, EveryScene,
                         ::testing::Values("800x600", "1280x720", "1920x1080", "2340x1080",
                                           "3200x1440"),
                         [](const auto& info) { return std::string(info.param); });

TEST(LayoutCommand, NamesEachFaultyElementAndItsProblem) {
  const Result run = Layout("--scene Broken --window 1280x720 --assets " +
                            std::string(ROBOCITY_SOURCE_DIR) + "/tests/app/layout_fixture");
  EXPECT_EQ(run.code, 1);
  const json out = json::parse(run.out, nullptr, false);
  ASSERT_TRUE(out.is_object()) << run.out;
  const json& plain = out["layouts"][0];
  EXPECT_EQ(plain["banners"], json::array());
  // Arrays compare item by item, so the order in which the problems are reported counts too.
  EXPECT_EQ(plain["problems"], json::parse(R"([
    {"element": "Canvas/Play", "problem": "covered", "by": "Canvas/Title"},
    {"element": "Canvas/Share", "problem": "off-screen"},
    {"element": "Canvas/Note", "problem": "text overflow"}])"));
  // The elements' rectangles in screen pixels from the top-left corner.
  EXPECT_EQ(plain["elements"][0], json::parse(R"({"element": "Canvas/Play",
                                                  "rect": [540.0, 330.0, 200.0, 60.0]})"));
}

TEST(LayoutCommand, BadArgumentsExitWithTwo) {
  // A scene choice and a window size are both required: either one alone is refused, with 2 and
  // not the 1 that reports layout problems.
  for (const char* args : {"", "--window 1280x720", "--scene MainMenu", "--scene A --all-scenes",
                           "--scene MainMenu --window big"}) {
    EXPECT_EQ(Layout(args).code, 2) << args;
  }
}

}  // namespace
