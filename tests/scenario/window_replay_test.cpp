// A session played in a window under a private Xvfb, with real pointer clicks sent through the X
// server (xdotool) against this test's configuration server, from the consent through the menus
// to Exit and Yes, replays headless, without the server, to the same trace, scenes and settings;
// a recording with one of its clicks taken out diverges where that click was due.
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
  static void WaitFor(const fs::path& trace, const json& fields,
                      std::chrono::milliseconds limit = 30s) {
    for (auto waited = 0ms; waited < limit && !Shows(trace, fields); waited += 50ms)
      std::this_thread::sleep_for(50ms);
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

  // The second of unscaled time of the first trace event whose fields include `fields`.
  static long SecondOf(const fs::path& trace, const json& fields) {
    const std::vector<json> found = Events(trace, fields);
    return found.empty() ? -1 : static_cast<long>(std::floor(found[0]["t"].get<double>()));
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

TEST_F(WindowRecording, PointerClicksInAWindowUpToExitYesReplayHeadlessToTheSameTrace) {
  json steps = Boot(false);
  steps.push_back(Server());
  // The player asks for a rewarded video while the splash runs (as the menu's Watch video
  // button does).
  steps.push_back({{"at", 4.0}, {"call", "AdsMainManagerController.loadReward_VideoAd"}});
  std::ofstream(scratch / "server.json") << steps.dump();
  const fs::path recording = scratch / "window.recording.json";
  const fs::path trace = scratch / "window.jsonl";
  // The steady clock: the clicks come while the game waits for them, as a player's would. The
  // run ends when the player quits.
  Start("--window " + std::to_string(kWidth) + "x" + std::to_string(kHeight) + " --data-dir " +
            (scratch / "data").string() + " --streaming-assets " + sample.shipped.string() +
            " --script " + (scratch / "server.json").string() + " --trace " + trace.string() +
            " --record " + recording.string(),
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

  // The splash leaves for the main menu after its 25 s timer. There the welcome panel lies over
  // the daily rewards: Collect, then Close, then Exit at the bottom right (the menu stands above
  // the bottom banner).
  const json menu = {{"event", "scene"}, {"to_name", "MainMenu"}};
  WaitFor(trace, menu, 40s);
  ASSERT_TRUE(Shows(trace, menu)) << ReadFile(scratch / "window.out");
  std::this_thread::sleep_for(500ms);
  Click(window, 0, -60);
  std::this_thread::sleep_for(500ms);
  Click(window, 120, -90);
  std::this_thread::sleep_for(500ms);
  Click(window, 460, -220);
  const json exitAsked = {{"event", "analytics"}, {"name", "level_started_OnExit_MainMenu"}};
  WaitFor(trace, exitAsked);
  ASSERT_TRUE(Shows(trace, exitAsked)) << ReadFile(scratch / "window.out");
  // The exit ad comes up full screen after its warning; closed, it leaves the dialog, whose Yes
  // ends the run. The warning's overlay takes the dialog's clicks until it goes, 2 s after Exit:
  // Yes is pressed again until one lands.
  const json exitAd = {{"event", "ad"}, {"op", "impression"}, {"format", "interstitial"}};
  WaitFor(trace, exitAd);
  ASSERT_TRUE(Shows(trace, exitAd)) << ReadFile(scratch / "window.out");
  Click(window, kWidth / 2.0 / scale - 60, kHeight / 2.0 / scale - 60);
  const json exitAdClosed = {{"event", "ad"}, {"op", "close"}, {"format", "interstitial"}};
  WaitFor(trace, exitAdClosed);
  ASSERT_TRUE(Shows(trace, exitAdClosed)) << ReadFile(scratch / "window.out");
  const json quit = {{"event", "analytics"}, {"name", "level_started_OnExit_Yes"}};
  for (int i = 0; i < 20 && !Shows(trace, quit); ++i) {
    Click(window, -120, -110);
    WaitFor(trace, quit, 500ms);
  }
  ASSERT_TRUE(Shows(trace, quit)) << "the Yes click did not land\n" << ReadFile(trace);
  const int code = Wait();
  ASSERT_EQ(code, 0) << ReadFile(scratch / "window.out");

  const std::vector<std::string> played = Scenes(trace);
  ASSERT_EQ(played.size(), 3u) << ReadFile(scratch / "window.out");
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

  // Headless, with the server's folder emptied and a fresh data folder: every second's trace as
  // recorded, the last one (the Yes click's, whose frame the window still ran) included.
  for (const auto& entry : fs::directory_iterator(sample.served)) fs::remove_all(entry.path());
  fs::remove_all(scratch / "data");
  const fs::path replayed = scratch / "replayed.jsonl";
  const std::string replay = Output(
      std::string(ROBOCITY_BINARY_DIR) + "/app/robocity --headless --replay " + recording.string() +
      " --check --trace " + replayed.string() + " 2>&1; echo \"exit $?\"");
  EXPECT_EQ(Events(replayed, closed), closes);
  EXPECT_EQ(Events(replayed, quit), Events(trace, quit));
  EXPECT_NE(replay.find("trace: the same as recorded"), std::string::npos) << replay;
  EXPECT_NE(replay.find("scenes: Consent Splash MainMenu\n"), std::string::npos) << replay;
  EXPECT_NE(replay.find(settings + "\n"), std::string::npos) << replay;
  EXPECT_NE(replay.find("result: the run ended as planned\nexit 0"), std::string::npos) << replay;

  // A recording without one of its presses diverges in the second that press changed: without
  // the OK button's the replay stays on the consent; without the Yes button's it never quits.
  std::vector<std::string> lines;
  {
    std::ifstream in(recording);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
  }
  std::vector<std::vector<std::string>::const_iterator> presses;
  for (auto it = lines.cbegin(); it != lines.cend(); ++it) {
    if (it->find("\"press\"") != std::string::npos &&
        it->find("\"down\":true") != std::string::npos) {
      presses.push_back(it);
    }
  }
  // Tick, OK, the video's close, Collect, Close, Exit, the exit ad's close, Yes (the last press).
  ASSERT_GE(presses.size(), 8u) << recorded;
  const struct {
    std::size_t press;
    long second;
    std::string scenes;
  } cuts[] = {
      {1, SecondOf(trace, {{"event", "scene"}, {"to_name", "Splash"}}), "Consent"},
      {presses.size() - 1, SecondOf(trace, quit), "Consent Splash MainMenu"},
  };
  for (const auto& cut : cuts) {
    std::vector<std::string> edited = lines;
    edited.erase(edited.begin() + (presses[cut.press] - lines.cbegin()));
    const fs::path file = scratch / ("cut-" + std::to_string(cut.press) + ".recording.json");
    {
      std::ofstream out(file);
      for (const std::string& line : edited) out << line << "\n";
    }
    const std::string diverged =
        Output(std::string(ROBOCITY_BINARY_DIR) + "/app/robocity --headless --replay " +
               file.string() + " --check 2>&1; echo \"exit $?\"");
    EXPECT_NE(diverged.find("the trace diverges from the recording in second " +
                            std::to_string(cut.second) + " ("),
              std::string::npos)
        << "press " << cut.press << ": " << diverged;
    EXPECT_NE(diverged.find("scenes: " + cut.scenes + "\n"), std::string::npos) << diverged;
    EXPECT_NE(diverged.find("\nexit 1"), std::string::npos) << diverged;
  }
}

}  // namespace
