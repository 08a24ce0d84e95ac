// A newcomer's first launch (consent, splash, downloads, main menu) killed with SIGKILL, then
// launched again: every setting the killed run acknowledged is stored, no temporary file of the
// game's is left, and every house-ad GIF is whole, from disk or downloaded again.
//
// A kill lands on a file-changing system call of the game's (strace stops it at the Nth write,
// rename, sync, ... of one kind) or after a delay. The test kills at a fixed set of points;
// ROBOCITY_RANDOM_KILLS=N (and ROBOCITY_KILL_SEED=S) kills N times at random points instead and
// prints what each kill left:
//   ROBOCITY_RANDOM_KILLS=200 build/tests/scenario/scenario_tests --gtest_filter='FirstLaunchKill*'
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/images/image_conversion.hpp"
#include "engine/images/texture.hpp"
#include "engine/io/file.hpp"
#include "houseads/my_gif_handler.hpp"
#include "startup/loopback_config_server.hpp"
#include "tests/scenario/game_run.hpp"

namespace {

using namespace scenariotest;  // NOLINT: the fixture and its readers

// The system calls that change files: a kill lands on one of them.
constexpr const char* kFileCalls =
    "write,pwrite64,rename,renameat2,unlink,fsync,fdatasync,ftruncate";

// Where a first launch is killed: at the Nth call of one system call, or after a delay.
struct KillPoint {
  std::string call;  // empty: after `delay`
  int nth = 0;
  std::chrono::microseconds delay{0};

  [[nodiscard]] std::string Name() const {
    return call.empty() ? "after " + std::to_string(delay.count()) + " us"
                        : "at " + call + " #" + std::to_string(nth);
  }
};

// What one kill left behind, as the next launch met it.
struct Outcome {
  bool killed = false;
  int acknowledged = 0;                  // settings the killed run reported stored
  std::vector<std::string> lost;         // ... and not found by the next launch
  std::vector<std::string> temporaries;  // the game's temporary files after the next launch
  std::vector<std::string> broken;       // GIFs not whole after the next launch
  int fetchedAgain = 0;                  // GIFs the next launch found incomplete and downloaded
  int removed = 0;                       // temporary files of the killed run the next one removed
  std::string problem;                   // a launch that did not run as it should
};

class FirstLaunchKill : public SplashScenario {
 protected:
  void SetUp() override {
    SplashScenario::SetUp();
    if (HasFatalFailure()) return;
    port = server.Start(LoopbackConfigServer::FindProgram(), sample.served, 0);
    ASSERT_GT(port, 0);
    // The newcomer ticks the consent and confirms it; the splash then downloads the documents,
    // icons and GIFs and leaves for the menu.
    json first = Boot(false);
    first.push_back({{"at", 0.5}, {"click", "Canvas/ConsentUntick/TickButton"}});
    first.push_back({{"at", 1.0}, {"click", "Canvas/ConsentTick/OkButton"}});
    std::ofstream(scratch / "first.json") << first.dump();
    // The next launch: the consent may not have been stored before the kill.
    std::ofstream(scratch / "next.json") << Boot(true).dump();
  }

  [[nodiscard]] std::string Game(const std::string& script, const std::string& trace) const {
    return std::string(ROBOCITY_BINARY_DIR) + "/app/robocity --headless --seconds 28 --data-dir " +
           Data().string() + " --config-server-port " + std::to_string(port) +
           " --streaming-assets " + sample.shipped.string() + " --script " +
           (scratch / script).string() + " --trace " + (scratch / trace).string();
  }
  [[nodiscard]] fs::path Data() const { return scratch / "data"; }

  static int Shell(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  // Whether strace may follow the game: a machine that forbids tracing (a container without
  // ptrace) still kills, after delays only.
  static bool CanTrace() { return Shell("strace -f -o /dev/null true >/dev/null 2>&1") == 0; }

  // An unkilled first launch: how long it takes, how often it makes each file-changing call
  // (when it can be traced), and the GIFs it caches.
  void Reference() {
    fs::remove_all(Data());
    const fs::path counts = scratch / "counts.txt";
    const bool traced = CanTrace();
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(Shell((traced ? "strace -f -c -U name,calls -o " + counts.string() +
                                  " -e trace=" + kFileCalls + " "
                            : std::string()) +
                    Game("first.json", "reference.jsonl") + " >/dev/null 2>&1"),
              0)
        << ReadFile(counts);
    took = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                                 start);
    if (traced) {
      std::ifstream in(counts);
      for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string name;
        int calls = 0;
        if (fields >> name >> calls && calls > 0 && name != "total") this->calls[name] = calls;
      }
      ASSERT_FALSE(this->calls.empty()) << ReadFile(counts);
    }
    for (const auto& entry : fs::directory_iterator(Data())) {
      const std::string file = entry.path().filename().string();
      const std::string side = std::string(MyGifManager::kKey) + ".txt";
      if (file.size() > side.size() && file.ends_with(side))
        gifs.push_back(file.substr(0, file.size() - side.size()));
    }
    ASSERT_FALSE(gifs.empty()) << "the first launch cached no GIF";
  }

  // The settings the trace says were stored, the last value of each ("int", "float" or the
  // length of a text).
  static std::map<std::string, json> Acknowledged(const fs::path& trace) {
    std::map<std::string, json> settings;
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);) {
      const json entry = json::parse(line, nullptr, false);
      if (!entry.is_object() || entry.value("event", "") != "setting") continue;
      for (const char* kind : {"int", "float", "string_length"}) {
        if (entry.contains(kind)) settings[entry["key"].get<std::string>()] = entry[kind];
      }
    }
    return settings;
  }

  // A first launch killed at `point`, the store read back, and the next launch run through.
  Outcome KillAt(const KillPoint& point) {
    Outcome outcome;
    fs::remove_all(Data());
    fs::remove(scratch / "killed.jsonl");
    if (point.call.empty()) {
      const pid_t game = ::fork();
      if (game == 0) {
        const std::string command =
            "exec " + Game("first.json", "killed.jsonl") + " >/dev/null 2>&1";
        ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
      }
      std::this_thread::sleep_for(point.delay);
      ::kill(game, SIGKILL);
      int status = 0;
      ::waitpid(game, &status, 0);
      outcome.killed = WIFSIGNALED(status);
    } else {
      outcome.killed =
          Shell("strace -f -o /dev/null -e trace=" + point.call + " -e inject=" + point.call +
                ":signal=KILL:when=" + std::to_string(point.nth) + " " +
                Game("first.json", "killed.jsonl") + " >/dev/null 2>&1") == 128 + SIGKILL;
    }

    const std::map<std::string, json> acknowledged = Acknowledged(scratch / "killed.jsonl");
    outcome.acknowledged = static_cast<int>(acknowledged.size());
    json stored = json::object();
    if (fs::exists(Data())) stored = Settings();
    for (const auto& [key, value] : acknowledged) {
      const json& have = stored.contains(key) ? stored[key] : json();
      const bool kept = have.is_string()         ? json(have.get<std::string>().size()) == value
                        : have.is_number_float() ? have.get<float>() == value.get<float>()
                                                 : have == value;
      if (!kept)
        outcome.lost.push_back(key + "=" + value.dump() + " (stored: " + have.dump() + ")");
    }

    if (Shell(Game("next.json", "next.jsonl") + " >" + (scratch / "next.out").string() + " 2>&1") !=
        0) {
      outcome.problem = "the next launch failed: " + ReadFile(scratch / "next.out").substr(0, 2000);
    }
    for (const auto& entry : fs::directory_iterator(Data())) {
      if (entry.path().filename().string().find(".tmp-") != std::string::npos)
        outcome.temporaries.push_back(entry.path().filename().string());
    }
    for (const std::string& gif : gifs) {
      if (!Whole(gif)) outcome.broken.push_back(gif);
    }
    std::ifstream next(scratch / "next.jsonl");
    for (std::string line; std::getline(next, line);) {
      if (line.find("incomplete (") != std::string::npos &&
          line.find("): fetched again") != std::string::npos)
        ++outcome.fetchedAgain;
      if (const auto at = line.find("\"text\":\"removed "); at != std::string::npos)
        outcome.removed += std::atoi(line.c_str() + at + 16);
      if (line.find("GIF cache of ") != std::string::npos &&
          line.find(" skipped: ") != std::string::npos)
        outcome.problem += "the next launch skipped a GIF: " + line + "\n";
    }
    return outcome;
  }

  // The GIF's side file is whole (name, id, frame count, width, height, a delay per frame) and
  // every frame it names is a picture that decodes.
  [[nodiscard]] bool Whole(const std::string& gif) const {
    const auto file = [&](const std::string& suffix) {
      return Data() / (gif + MyGifManager::kKey + suffix);
    };
    std::vector<std::string> lines;
    std::istringstream side(fs::exists(file(".txt")) ? ReadFile(file(".txt")) : "");
    for (std::string line; std::getline(side, line);) lines.push_back(line);
    if (lines.size() < 5 || lines[0] != gif) return false;
    const int frames = std::atoi(lines[2].c_str());
    if (frames < 1 || lines.size() != 5u + static_cast<std::size_t>(frames)) return false;
    for (int n = 0; n < frames; ++n) {
      const fs::path frame = file(std::to_string(n) + MyGifManager::kTextureExtention);
      engine::Texture2D texture(2, 2);
      if (!fs::exists(frame) ||
          !engine::ImageConversion::LoadImage(texture, engine::File::ReadAllBytes(frame.string())))
        return false;
    }
    return true;
  }

  LoopbackConfigServer server;
  int port = 0;
  std::map<std::string, int> calls;   // file-changing calls of an unkilled first launch, by name
  std::chrono::microseconds took{0};  // how long it ran (traced: strace slows it a little)
  std::vector<std::string> gifs;      // the GIFs it caches
};

void ExpectNothingLost(const KillPoint& point, const Outcome& outcome) {
  SCOPED_TRACE(point.Name());
  EXPECT_EQ(outcome.problem, "");
  EXPECT_EQ(outcome.lost, std::vector<std::string>{});
  EXPECT_EQ(outcome.temporaries, std::vector<std::string>{});
  EXPECT_EQ(outcome.broken, std::vector<std::string>{});
}

TEST_F(FirstLaunchKill, NoKillLosesAnAcknowledgedSettingOrLeavesAGifBroken) {
  Reference();
  ASSERT_FALSE(HasFatalFailure());
  std::vector<KillPoint> points;
  const char* random = std::getenv("ROBOCITY_RANDOM_KILLS");
  if (random == nullptr) {
    // A third and two thirds into each kind of call: settings stored, icons, GIF frames and side
    // files published, temporary files renamed.
    for (const auto& [call, count] : calls) {
      for (int third : {1, 2}) points.push_back({call, std::max(1, count * third / 3)});
    }
    // Untraceable here: as many kills spread over the launch's time instead.
    if (calls.empty()) {
      std::printf("strace cannot trace on this machine: killing after delays only\n");
      for (int k = 1; k <= 14; ++k) points.push_back({"", 0, took * k / 16});
    }
  } else {
    const char* seed = std::getenv("ROBOCITY_KILL_SEED");
    std::mt19937 draw(seed != nullptr ? static_cast<unsigned>(std::strtoul(seed, nullptr, 10))
                                      : std::random_device{}());
    std::vector<std::string> names;
    std::vector<int> weights;
    for (const auto& [call, count] : calls) {
      names.push_back(call);
      weights.push_back(count);
    }
    // Delays within what an unkilled first launch takes.
    fs::remove_all(Data());
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(Shell(Game("first.json", "timed.jsonl") + " >/dev/null 2>&1"), 0);
    const auto untraced = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - start);
    std::uniform_int_distribution<long> delay(0, untraced.count());
    // Three in four on a call, weighted by how often it comes; the rest after a delay.
    for (int i = std::atoi(random); i > 0; --i) {
      if (!names.empty() && draw() % 4 != 0) {
        std::discrete_distribution<std::size_t> which(weights.begin(), weights.end());
        const std::size_t k = which(draw);
        points.push_back({names[k], std::uniform_int_distribution<int>(1, weights[k])(draw)});
      } else {
        points.push_back({"", 0, std::chrono::microseconds(delay(draw))});
      }
    }
  }

  int killed = 0, acknowledged = 0, fetchedAgain = 0, removed = 0, losses = 0;
  for (const KillPoint& point : points) {
    const Outcome outcome = KillAt(point);
    ExpectNothingLost(point, outcome);
    killed += outcome.killed ? 1 : 0;
    acknowledged += outcome.acknowledged;
    fetchedAgain += outcome.fetchedAgain;
    removed += outcome.removed;
    const int lost =
        static_cast<int>(outcome.lost.size() + outcome.temporaries.size() + outcome.broken.size()) +
        (outcome.problem.empty() ? 0 : 1);
    losses += lost;
    if (random != nullptr) {
      std::printf(
          "%-24s %s, %d settings acknowledged, %d temporary files removed, %d GIFs fetched "
          "again, %d lost\n",
          point.Name().c_str(), outcome.killed ? "killed" : "ran through", outcome.acknowledged,
          outcome.removed, outcome.fetchedAgain, lost);
    }
  }
  std::printf(
      "%zu first launches: %d killed, %d settings acknowledged, %d temporary files removed, %d "
      "GIFs fetched again, %d lost\n",
      points.size(), killed, acknowledged, removed, fetchedAgain, losses);
  // The points fall inside the launch: nearly every one is killed before it ends.
  EXPECT_GE(killed * 10, static_cast<int>(points.size()) * 7);
}

}  // namespace
