// A session played in a window under a private Xvfb, with real pointer clicks sent through the X
// server (xdotool) against this test's configuration server, replays headless, without the
// server, to the same scenes, settings and outcome.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "tests/engine/render/xvfb_display.hpp"
#include "tests/scenario/game_run.hpp"

namespace {

using namespace scenariotest;  // NOLINT: the fixture and its readers
using namespace std::chrono_literals;

// The window is 4:3, so the canvas (1280x720, fitted to the width) is scaled by 0.75 and a
// replay lays its UI out on a canvas of another size than the window's.
constexpr int kWidth = 960;
constexpr int kHeight = 720;

class WindowRecording : public SplashScenario {
 protected:
  void SetUp() override {
    SplashScenario::SetUp();
    ASSERT_FALSE(xvfb.display().empty()) << "Xvfb could not be started";
  }
  void TearDown() override {
    if (game > 0) {
      ::kill(game, SIGTERM);
      ::waitpid(game, nullptr, 0);
    }
    SplashScenario::TearDown();
  }

  // Starts the game in a window; its output goes to NAME.out.
  void Start(const std::string& arguments, const std::string& name) {
    const std::string command = std::string(ROBOCITY_BINARY_DIR) + "/app/robocity " + arguments +
                                " >" + (scratch / (name + ".out")).string() + " 2>&1";
    game = ::fork();
    if (game == 0) {
      ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
  }
  int Wait() {
    int status = 0;
    ::waitpid(game, &status, 0);
    game = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  static std::string Output(const std::string& command) {
    std::string text;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
      char buffer[256];
      while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) text += buffer;
      ::pclose(pipe);
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
  }

  // The trace's events of one kind whose fields include `fields`, as far as it is written.
  static std::vector<json> Events(const fs::path& trace, const json& fields) {
    std::vector<json> found;
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);) {
      const json entry = json::parse(line, nullptr, false);
      if (!entry.is_object()) continue;
      bool match = true;
      for (const auto& [key, value] : fields.items())
        match = match && entry.value(key, json()) == value;
      if (match) found.push_back(entry);
    }
    return found;
  }
  static bool Shows(const fs::path& trace, const json& fields) {
    return !Events(trace, fields).empty();
  }
  static void WaitFor(const fs::path& trace, const json& fields) {
    for (int i = 0; i < 600 && !Shows(trace, fields); ++i) std::this_thread::sleep_for(50ms);
  }

  // A left click at a point of the canvas, given from its centre in canvas units (y up), sent to
  // the window as the X server's own pointer events.
  static void Click(const std::string& window, double x, double y) {
    const double scale = std::min(kWidth / 1280.0, kHeight / 720.0);
    const long px = std::lround(kWidth / 2.0 + x * scale);
    const long py = std::lround(kHeight / 2.0 - y * scale);
    const std::string command = "xdotool mousemove --window " + window + " " + std::to_string(px) +
                                " " + std::to_string(py) + " click 1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }

  // Unscaled time of the first scene event entering `name`.
  static double SceneStart(const fs::path& trace, const std::string& name) {
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);) {
      const json entry = json::parse(line);
      if (entry.value("event", "") == "scene" && entry.value("to_name", "") == name) {
        return entry["t"].get<double>();
      }
    }
    return -1.0;
  }

  static std::vector<std::string> Scenes(const fs::path& trace) {
    std::vector<std::string> scenes;
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);) {
      const json entry = json::parse(line);
      if (entry.value("event", "") == "scene") scenes.push_back(entry["to_name"]);
    }
    return scenes;
  }

  testing_support::XvfbDisplay xvfb;
  pid_t game = -1;
};

TEST_F(WindowRecording, PointerClicksInAWindowReplayHeadlessToTheSameScenesAndSettings) {
  json steps = Boot(false);
  steps.push_back(Server());
  // The player asks for a rewarded video while the splash runs (as the menu's Watch video
  // button does).
  steps.push_back({{"at", 4.0}, {"call", "AdsMainManagerController.loadReward_VideoAd"}});
  std::ofstream(scratch / "server.json") << steps.dump();
  const fs::path recording = scratch / "window.recording.json";
  const fs::path trace = scratch / "window.jsonl";
  // The steady clock: the clicks come while the consent waits, as a player's would.
  Start("--window " + std::to_string(kWidth) + "x" + std::to_string(kHeight) +
            " --seconds 12 --data-dir " + (scratch / "data").string() + " --streaming-assets " +
            sample.shipped.string() + " --script " + (scratch / "server.json").string() +
            " --trace " + trace.string() + " --record " + recording.string(),
        "window");
  const json consent = {{"event", "scene"}, {"to_name", "Consent"}};
  WaitFor(trace, consent);
  ASSERT_TRUE(Shows(trace, consent)) << ReadFile(scratch / "window.out");
  const std::string window = Output(
      "timeout 30 xdotool search --sync --onlyvisible --name "
      "'^Robocity ' 2>/dev/null | tail -1");
  ASSERT_FALSE(window.empty()) << ReadFile(scratch / "window.out");
  // Events that come before the first frame wait in the window's queue; a moment more lets
  // them come while the consent is on screen, as a player's would.
  std::this_thread::sleep_for(500ms);

  // The consent's tick box, then its OK button (the consent panels sit 110 units above the
  // canvas centre, over the privacy text).
  Click(window, -198, -20 + 110);
  std::this_thread::sleep_for(1s);
  Click(window, 0, -104 + 110);
  // The rewarded video comes up full screen; its close button sits in the top right corner (72
  // units square, 24 from the edges).
  const json opened = {{"event", "ad"}, {"op", "impression"}, {"format", "rewarded"}};
  WaitFor(trace, opened);
  ASSERT_TRUE(Shows(trace, opened)) << ReadFile(scratch / "window.out");
  const double scale = std::min(kWidth / 1280.0, kHeight / 720.0);
  Click(window, kWidth / 2.0 / scale - 60, kHeight / 2.0 / scale - 60);
  const int code = Wait();
  ASSERT_EQ(code, 0) << ReadFile(scratch / "window.out");

  const std::vector<std::string> played = Scenes(trace);
  ASSERT_GE(played.size(), 2u) << ReadFile(scratch / "window.out");
  EXPECT_EQ(played[1], "Splash") << "the OK click did not land";
  const std::string recorded = ReadFile(recording);
  EXPECT_NE(recorded.find("\"press\""), std::string::npos);
  EXPECT_NE(recorded.find("\"answer\""), std::string::npos);
  const json closed = {{"event", "ad"}, {"op", "close"}, {"format", "rewarded"}};
  const std::vector<json> closes = Events(trace, closed);
  ASSERT_EQ(closes.size(), 1u) << ReadFile(scratch / "window.out");
  EXPECT_NE(closes[0].value("detail", ""), "finished") << "the close button's click did not land";
  const json stored = Settings();
  std::string settings = "settings:";
  for (const auto& [key, value] : stored.items()) settings += " " + key + "=" + value.dump();
  EXPECT_NE(settings.find(" ConsentAd=1"), std::string::npos) << settings;

  // Headless, with the server's folder emptied and a fresh data folder.
  for (const auto& entry : fs::directory_iterator(sample.served)) fs::remove_all(entry.path());
  fs::remove_all(scratch / "data");
  const fs::path replayed = scratch / "replayed.jsonl";
  const std::string replay =
      Output(std::string(ROBOCITY_BINARY_DIR) + "/app/robocity --headless --replay " +
             recording.string() + " --trace " + replayed.string() + " 2>&1; echo \"exit $?\"");
  EXPECT_EQ(Events(replayed, closed), closes);
  std::string scenes = "scenes:";
  for (const std::string& scene : played) scenes += " " + scene;
  EXPECT_NE(replay.find(scenes + "\n"), std::string::npos) << replay;
  EXPECT_NE(replay.find(settings + "\n"), std::string::npos) << replay;
  EXPECT_NE(replay.find("result: the run ended as planned\nexit 0"), std::string::npos) << replay;

  // Without the OK button's press the replay stays on the consent: --check names the second in
  // which the window went on to the splash.
  std::vector<std::string> lines;
  {
    std::ifstream in(recording);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
  }
  // The second press is the OK button's (the first ticks the box, the third closes the ad).
  auto press = lines.end();
  int presses = 0;
  for (auto it = lines.begin(); it != lines.end() && press == lines.end(); ++it) {
    if (it->find("\"press\"") != std::string::npos &&
        it->find("\"down\":true") != std::string::npos && ++presses == 2) {
      press = it;
    }
  }
  ASSERT_NE(press, lines.end());
  lines.erase(press);
  const fs::path edited = scratch / "no-ok.recording.json";
  {
    std::ofstream out(edited);
    for (const std::string& line : lines) out << line << "\n";
  }
  const auto second = static_cast<long>(std::floor(SceneStart(trace, "Splash")));
  const std::string diverged =
      Output(std::string(ROBOCITY_BINARY_DIR) + "/app/robocity --headless --replay " +
             edited.string() + " --check 2>&1; echo \"exit $?\"");
  EXPECT_NE(diverged.find("the trace diverges from the recording in second " +
                          std::to_string(second) + " ("),
            std::string::npos)
      << diverged;
  EXPECT_NE(diverged.find("scenes: Consent\n"), std::string::npos) << diverged;
  EXPECT_NE(diverged.find("\nexit 1"), std::string::npos) << diverged;
}

}  // namespace
