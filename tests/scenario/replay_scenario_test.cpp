// Recorded sessions: a headless run recorded with --record plays back with --replay to the same
// trace (also from consent to a few seconds of level 1 with the configuration server, replayed
// without it), a recording missing one input is reported where its trace leaves the recorded
// one, and a damaged recording is refused with its file and line.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/scenario/game_run.hpp"

namespace {

using namespace scenariotest;  // NOLINT: the fixture and its readers

struct Command {
  int code = -1;
  std::string output;
};

class RecordedSession : public SplashScenario {
 protected:
  Command Run(const std::string& arguments, const std::string& name) {
    const fs::path out = scratch / (name + ".out");
    const std::string command = std::string(ROBOCITY_BINARY_DIR) + "/app/robocity " + arguments +
                                " >" + out.string() + " 2>&1";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(out)};
  }

  // Records a headless run of steps for `seconds`; returns the recording's path.
  fs::path Record(const json& steps, double seconds, const std::string& name) {
    const fs::path script = scratch / (name + ".json");
    std::ofstream(script) << steps.dump();
    const fs::path recording = scratch / (name + ".recording.json");
    const Command run =
        Run("--headless --seconds " + std::to_string(seconds) + " --data-dir " +
                (scratch / "data").string() + " --streaming-assets " + sample.shipped.string() +
                " --script " + script.string() + " --trace " +
                (scratch / (name + ".jsonl")).string() + " --record " + recording.string(),
            name);
    EXPECT_EQ(run.code, 0) << run.output;
    return recording;
  }

  Command Replay(const fs::path& recording, const std::string& name, bool check = true) {
    return Run("--headless --replay " + recording.string() + (check ? " --check" : "") +
                   " --trace " + (scratch / (name + ".jsonl")).string(),
               name);
  }

  [[nodiscard]] std::vector<std::string> Lines(const fs::path& file) const {
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  void WriteLines(const fs::path& file, const std::vector<std::string>& lines) const {
    std::ofstream out(file);
    for (const std::string& line : lines) out << line << "\n";
  }

  // Consent given by hand, then the splash and the main menu. No server answers: the
  // configuration is the shipped one, so no transfer's timing can change the trace.
  [[nodiscard]] json ConsentToMenu() const {
    json steps = Boot(false);
    steps.push_back({{"at", 0.5}, {"click", "Canvas/ConsentUntick/TickButton"}});
    steps.push_back({{"at", 1.0}, {"click", "Canvas/ConsentTick/OkButton"}});
    return steps;
  }
};

// The menus' way into level 1 and a few seconds of play there, with the configuration server
// answering; the run ends in the gameplay scene.
json ConsentToPlay(json steps) {
  const json path = {
      {{"at", 0.5}, {"click", "Canvas/ConsentUntick/TickButton"}},
      {{"at", 1.0}, {"click", "Canvas/ConsentTick/OkButton"}},
      {{"at", 28.1}, {"click", "Canvas/WelcomePanel/CollectButton"}},
      {{"at", 28.3}, {"click", "Canvas/DailyRewardPanel/ClaimButton"}},
      {{"at", 28.4}, {"click", "Canvas/DailyRewardPanel/CloseButton"}},
      {{"at", 28.5}, {"click", "Canvas/PlayButton"}},
      {{"at", 29.8}, {"ad", "close"}},
      {{"at", 30.0}, {"click", "Canvas/ChallengeButton"}},
      {{"at", 31.3}, {"ad", "close"}},
      {{"at", 31.5}, {"click", "Canvas/Scroll/Level1"}},
      {{"at", 42.0}, {"click", "Canvas/StartButton"}},
      {{"at", 42.1}, {"expect", {{"scene", "Gameplay"}}}},
      {{"at", 42.3}, {"axis", {{"name", "Vertical"}, {"value", 1.0}}}},
      {{"at", 43.0}, {"key", {{"name", "space"}, {"down", true}}}},
      {{"at", 43.2}, {"key", {{"name", "space"}, {"down", false}}}},
      {{"at", 44.0}, {"axis", {{"name", "Horizontal"}, {"value", -0.5}}}},
      {{"at", 45.0}, {"button", {{"name", "Fire"}, {"down", true}}}},
      {{"at", 45.5}, {"button", {{"name", "Fire"}, {"down", false}}}},
      {{"at", 46.0}, {"axis", {{"name", "Vertical"}, {"value", 0.0}}}},
  };
  for (const json& step : path) steps.push_back(step);
  return steps;
}

// Trace lines without the configuration server's, which a replay does not start.
std::vector<std::string> GameLines(const std::vector<std::string>& lines) {
  std::vector<std::string> game;
  for (const std::string& line : lines) {
    if (line.find("\"text\":\"orv-config-server") == std::string::npos &&
        line.find("\"text\":\"config server listening on ") == std::string::npos) {
      game.push_back(line);
    }
  }
  return game;
}

TEST_F(RecordedSession, APlayedLevelWithTheServerAnsweringReplaysWithoutTheNetwork) {
  json steps = Boot(false);
  steps.push_back(Server());
  const fs::path recording = Record(ConsentToPlay(steps), 47.0, "played");
  const std::string recorded = ReadFile(recording);
  ASSERT_NE(recorded.find("\"answer\""), std::string::npos) << "no network answer was recorded";

  // Nothing the server could answer now is what it answered then: the replay must not ask it.
  // Its port taken, it could not even start again: the replay must not need it.
  for (const auto& entry : fs::directory_iterator(sample.served)) fs::remove_all(entry.path());
  const std::string listening = "config server listening on http://127.0.0.1:";
  const std::string played = ReadFile(scratch / "played.jsonl");
  const auto at = played.find(listening);
  ASSERT_NE(at, std::string::npos) << played;
  const int port = std::stoi(played.substr(at + listening.size()));
  const int taken = socket(AF_INET, SOCK_STREAM, 0);
  const int reuse = 1;  // the recorded run's connections may still linger on it
  setsockopt(taken, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  ASSERT_EQ(bind(taken, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(taken, 1), 0);
  fs::remove_all(scratch / "data");
  const Command replay = Replay(recording, "replayed");
  EXPECT_EQ(replay.code, 0) << replay.output;
  EXPECT_EQ(GameLines(Lines(scratch / "replayed.jsonl")),
            GameLines(Lines(scratch / "played.jsonl")));
  EXPECT_NE(replay.output.find("trace: the same as recorded"), std::string::npos) << replay.output;
  EXPECT_NE(replay.output.find(" PrewScene Gameplay\n"), std::string::npos) << replay.output;

  close(taken);

  // The same recording marked as one without answers starts the server and asks it, and shows
  // that it is emptied.
  std::string live = recorded;
  const std::string marked = "\"answers\":true";
  ASSERT_NE(live.find(marked), std::string::npos);
  live.replace(live.find(marked), marked.size(), "\"answers\":false");
  std::ofstream(scratch / "live.recording.json") << live;
  const Command asked = Replay(scratch / "live.recording.json", "asked");
  EXPECT_EQ(asked.code, 1) << asked.output;
  EXPECT_NE(asked.output.find("the trace diverges from the recording in second 1 "),
            std::string::npos)
      << asked.output;
}

TEST_F(RecordedSession, ARecordedRunReplaysToTheSameTraceAndAMissingInputDivergesWhereItWasDue) {
  // The menu comes 1 s after the splash's 25 s timer; the run ends just after it.
  const fs::path recording = Record(ConsentToMenu(), 27.5, "played");
  const GameRun played{"", [&] {
                         std::vector<json> trace;
                         for (const std::string& line : Lines(scratch / "played.jsonl"))
                           trace.push_back(json::parse(line));
                         return trace;
                       }()};
  ASSERT_TRUE(played.SceneTime("MainMenu")) << ReadFile(recording);

  // A fresh data folder: the replay starts from the recorded settings, not from this one.
  fs::remove_all(scratch / "data");
  const Command replay = Replay(recording, "replayed");
  EXPECT_EQ(replay.code, 0) << replay.output;
  EXPECT_EQ(Lines(scratch / "replayed.jsonl"), Lines(scratch / "played.jsonl"));
  EXPECT_NE(replay.output.find("scenes: Consent Splash MainMenu\n"), std::string::npos)
      << replay.output;
  EXPECT_NE(replay.output.find("ConsentAd=1"), std::string::npos) << replay.output;
  EXPECT_NE(replay.output.find("trace: the same as recorded"), std::string::npos) << replay.output;

  // Without the consent's OK press at 1 s the first second still matches, the second does not.
  std::vector<std::string> lines = Lines(recording);
  const auto press = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
    return line.find("\"Canvas/ConsentTick/OkButton\"") != std::string::npos;
  });
  ASSERT_NE(press, lines.end());
  lines.erase(press);
  const fs::path edited = scratch / "edited.recording.json";
  WriteLines(edited, lines);
  const Command diverged = Replay(edited, "diverged");
  EXPECT_EQ(diverged.code, 1) << diverged.output;
  EXPECT_NE(diverged.output.find("the trace diverges from the recording in second 1 (1 s to 2 s)"),
            std::string::npos)
      << diverged.output;
  // Without --check the run goes on and the summary names the divergence.
  const Command unchecked = Replay(edited, "unchecked", false);
  EXPECT_EQ(unchecked.code, 0) << unchecked.output;
  EXPECT_NE(unchecked.output.find("trace: diverges from the recording in second 1 "),
            std::string::npos)
      << unchecked.output;
}

// A returning player's recording (its data folder already held settings) replays clean: putting
// the recorded settings back is not traced as the run's own setting changes.
TEST_F(RecordedSession, ARecordingStartedWithStoredSettingsReplaysClean) {
  (void)Record(ConsentToMenu(), 3.0, "first");
  const fs::path recording = Record(Boot(false), 3.0, "returning");
  ASSERT_NE(ReadFile(recording).find("\"key\":\"ConsentAd\""), std::string::npos)
      << ReadFile(recording);
  const Command replay = Replay(recording, "replayed");
  EXPECT_EQ(replay.code, 0) << replay.output;
  EXPECT_NE(replay.output.find("trace: the same as recorded"), std::string::npos) << replay.output;
  EXPECT_EQ(Lines(scratch / "replayed.jsonl"), Lines(scratch / "returning.jsonl"));
}

// A recording may be larger than a script file may be (a long session keeps every answer): its
// replay plays the steps it read line by line and does not read the file again as a script.
TEST_F(RecordedSession, ARecordingLargerThanAScriptFileReplays) {
  const fs::path recording = Record(Boot(true), 2.0, "long");
  // 1 MiB of blanks between the members of 65 frame steps: the same steps, in a file over the
  // 64 MiB of a script.
  std::vector<std::string> lines = Lines(recording);
  int padded = 0;
  for (std::string& line : lines) {
    if (padded < 65 && line.find("\"frame\"") != std::string::npos) {
      line.insert(line.find(',') + 1, std::string(std::size_t{1} << 20, ' '));
      ++padded;
    }
  }
  ASSERT_EQ(padded, 65);
  WriteLines(recording, lines);
  const Command replay = Replay(recording, "replayed");
  EXPECT_EQ(replay.code, 0) << replay.output.substr(0, 2000);
  EXPECT_NE(replay.output.find("trace: the same as recorded"), std::string::npos)
      << replay.output.substr(0, 2000);
}

// Each damage is refused before the game starts, naming the file and the line it is on.
TEST_F(RecordedSession, ADamagedRecordingIsRefusedWithItsFileAndLine) {
  json steps = Boot(true);
  steps.push_back({{"at", 1.0}, {"key", "space"}});
  const fs::path recording = Record(steps, 2.0, "short");
  const std::vector<std::string> lines = Lines(recording);
  ASSERT_GT(lines.size(), 10u);
  std::size_t middle = lines.size() / 2;
  while (lines[middle].find("\"frame\"") == std::string::npos) ++middle;
  // The connectivity probe's refused connection is the run's one network answer.
  const auto answer = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
    return line.find("\"answer\"") != std::string::npos;
  });
  ASSERT_NE(answer, lines.end()) << ReadFile(recording);
  const auto answerLine = static_cast<std::size_t>(answer - lines.begin());
  auto editAnswer = [answerLine](std::vector<std::string>& l, const char* key, const json& value) {
    json step = json::parse(l[answerLine].substr(0, l[answerLine].size() - 1));
    step["answer"][key] = value;
    l[answerLine] = step.dump() + ",";
  };

  auto editHeader = [](std::vector<std::string>& l, const char* key, const json& value) {
    json step = json::parse(l[1].substr(0, l[1].size() - 1));
    step["recording"][key] = value;
    l[1] = step.dump() + ",";
  };

  struct Damage {
    std::string name;
    std::function<std::string(std::vector<std::string>&)> edit;  // returns the text written
    std::size_t line;                                            // 1-based, as reported
    std::string reason;
  };
  const std::vector<Damage> damages = {
      {"cut inside a line",
       [&](std::vector<std::string>& l) {
         l.resize(middle + 1);
         l.back().resize(l.back().size() / 2);
         std::string text;
         for (const std::string& line : l) text += line + "\n";
         text.pop_back();
         return text;
       },
       middle + 1, "not a JSON step"},
      {"cut after a whole line",
       [&](std::vector<std::string>& l) {
         l.resize(middle + 1);
         std::string text;
         for (const std::string& line : l) text += line + "\n";
         return text;
       },
       middle + 1, "truncated"},
      {"frame renumbered",
       [&](std::vector<std::string>& l) {
         json step = json::parse(l[middle].substr(0, l[middle].size() - 1));
         step["frame"]["n"] = step["frame"]["n"].get<int>() + 5;
         l[middle] = step.dump() + ",";
         return std::string();
       },
       middle + 1, "was due"},
      {"unknown step",
       [&](std::vector<std::string>& l) {
         const json step = json::parse(l[middle].substr(0, l[middle].size() - 1));
         l[middle] = json{{"at", step["at"]}, {"teleport", true}}.dump() + ",";
         return std::string();
       },
       middle + 1, "unknown step \"teleport\""},
      {"time running backwards",
       [&](std::vector<std::string>& l) {
         l.insert(l.begin() + static_cast<long>(middle), R"({"at": 0.0, "key": "space"},)");
         return std::string();
       },
       middle + 1, "goes back in time"},
      {"answer body not Base64",
       [&](std::vector<std::string>& l) {
         editAnswer(l, "body", "not base64!");
         return std::string();
       },
       answerLine + 1, "the answer's body is not Base64"},
      {"answer in a frame not yet run",
       [&](std::vector<std::string>& l) {
         editAnswer(l, "frame", 100000);
         return std::string();
       },
       answerLine + 1, "an answer in frame 100000"},
      {"header field of the wrong type",
       [&](std::vector<std::string>& l) {
         editHeader(l, "answers", "yes");
         return std::string();
       },
       2, "\"answers\" must be true or false, got \"yes\""},
      {"version as a string",
       [&](std::vector<std::string>& l) {
         editHeader(l, "version", "1");
         return std::string();
       },
       2, "\"version\" must be an integer"},
      {"a step nested a million levels deep",
       [&](std::vector<std::string>& l) {
         l[middle] =
             R"({"at": 0, "key": )" + std::string(1000000, '[') + std::string(1000000, ']') + "},";
         return std::string();
       },
       middle + 1, "nested deeper than 256 levels"},
      {"no opening bracket",
       [&](std::vector<std::string>& l) {
         l.erase(l.begin());
         return std::string();
       },
       1, "expected \"[\""},
  };
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.name);
    std::vector<std::string> edited = lines;
    const std::string text = damage.edit(edited);
    const fs::path file = scratch / "damaged.recording.json";
    if (text.empty()) {
      WriteLines(file, edited);
    } else {
      std::ofstream(file) << text;
    }
    const Command refused = Replay(file, "damaged");
    EXPECT_EQ(refused.code, 1) << refused.output;
    // FILE:LINE: or, for JSON that does not parse, FILE:LINE:COLUMN:
    const std::string where = file.string() + ":" + std::to_string(damage.line) + ":";
    EXPECT_NE(refused.output.find(where), std::string::npos) << where << "\n" << refused.output;
    EXPECT_NE(refused.output.find(damage.reason), std::string::npos) << refused.output;
    // Refused before anything ran: no replay summary, no game started.
    EXPECT_EQ(refused.output.find("replay of"), std::string::npos) << refused.output;
  }
}

}  // namespace
