// Runs the built robocity executable headless with fixture scripts and checks its exit code,
// output and trace.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/command_line.hpp"

namespace {

namespace fs = std::filesystem;

struct Result {
  // Stays -1 for a child that did not exit normally, such as one killed by a signal; real exit
  // codes are 0 to 255, so the two cannot be confused.
  int code = -1;
  std::string output;  // stdout and stderr together
};

// Gives each test a folder of its own: Write puts scripts and assets there, Run starts the
// executable and collects what it prints, and TraceLines reads back the trace the run wrote.
class HeadlessRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep test processes running side by side out of each
    // other's folders.
    dir = fs::temp_directory_path() /
          ("robocity_app_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A crashed run may have left a folder under the same id, and a stale trace in it would be
    // taken for this test's own.
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  std::string Write(const std::string& name, const std::string& text) {
    fs::path path = dir / name;
    // The name may hold a folder, as in "assets/start.json", which has to exist before the stream
    // can create the file.
    fs::create_directories(path.parent_path());
    // The temporary stream is destroyed at the end of this statement, so the text is flushed and
    // closed before a child process reads it.
    std::ofstream(path) << text;
    return path.string();
  }

  // Forks, sends the child's stdout and stderr to output.txt, waits for it to end and returns its
  // exit code with the whole text. Arguments that do not begin with --headless, or that name their
  // own --assets, reach the program unchanged.
  Result Run(std::vector<std::string> args) {
    std::string binary = std::string(ROBOCITY_BINARY_DIR) + "/app/robocity";
    std::string out = (dir / "output.txt").string();
    // The runner's own checks use the engine demo's scenes, not the game's.
    if (!args.empty() && args[0] == "--headless" &&
        std::find(args.begin(), args.end(), "--assets") == args.end()) {
      // Goes in right behind the first argument: "--headless --seconds 5" becomes "--headless
      // --build-list demo/build_list.json --seconds 5".
      args.insert(args.begin() + 1, {"--build-list", "demo/build_list.json"});
    }
    // Added only after the check above, which expects the caller's first option at args[0]; from
    // here on that place is the program's argv[0].
    args.insert(args.begin(), binary);
    pid_t pid = fork();
    if (pid == 0) {
      // Mode "w" empties the file, so a second Run in the same test returns its own output only.
      FILE* file = std::fopen(out.c_str(), "w");
      dup2(fileno(file), 1);
      // Both descriptors share one open file and so one write position; two separate opens would
      // overwrite each other's text.
      dup2(fileno(file), 2);
      std::vector<char*> argv;
      // The pointers lead into the strings of args, which must stay unchanged until execv has
      // taken them; the null pointer after them ends the list.
      for (std::string& arg : args) argv.push_back(arg.data());
      argv.push_back(nullptr);
      execv(binary.c_str(), argv.data());
      // Reached only when execv fails. _exit leaves without running the test program's exit
      // handlers or flushing its copied buffers a second time, and 127 matches none of the codes
      // the tests expect.
      _exit(127);
    }
    int status = 0;
    // The output file is complete only once the child has ended, so the wait comes before the
    // read.
    waitpid(pid, &status, 0);
    std::stringstream text;
    text << std::ifstream(out).rdbuf();
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text.str()};
  }

  // Parses one JSON value per line. A malformed line throws and fails the test, while a file that
  // cannot be opened gives an empty list, so callers check for that themselves.
  std::vector<nlohmann::json> TraceLines(const std::string& path) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
  }

  fs::path dir;
};

TEST_F(HeadlessRunTest, DemoScenarioPassesAndTheTraceHoldsLogLinesAndSceneChanges) {
  std::string trace = (dir / "trace.jsonl").string();
  std::string script = std::string(ROBOCITY_SOURCE_DIR) + "/assets/demo/scenario.json";
  Result result = Run({"--headless", "--script", script, "--trace", trace});
  ASSERT_EQ(result.code, 0) << result.output;
  EXPECT_NE(result.output.find("countdown 3"), std::string::npos);

  std::vector<nlohmann::json> lines = TraceLines(trace);
  ASSERT_FALSE(lines.empty());
  bool sawLog = false;
  std::vector<nlohmann::json> scenes;
  for (const nlohmann::json& line : lines) {
    ASSERT_TRUE(line.contains("t") && line.contains("frame")) << line.dump();
    // Scene changes carry "event" and log lines carry "level"; an entry with neither is held only
    // to the time and frame check above.
    if (line.contains("event") && line["event"] == "scene") {
      scenes.push_back(line);
    } else if (line.contains("level")) {
      for (const char* key : {"scene", "text"}) EXPECT_TRUE(line.contains(key)) << line.dump();
      EXPECT_TRUE(line["level"] == "log" || line["level"] == "error");
      if (line["text"] == "delayed call ShowGreeting") {
        sawLog = true;
        EXPECT_EQ(line["scene"], "Demo");
        // Frame 61 at 61/60 s, about 1.0167, ties the trace's clock to a fixed step of 1/60 s:
        // time is the frame number divided by 60.
        EXPECT_EQ(line["frame"], 61);
        EXPECT_NEAR(line["t"].get<double>(), 61 / 60.0, 1e-9);
      }
    }
  }
  // The checks on the greeting sit inside a condition, so without this flag a trace that lacks the
  // line would pass.
  EXPECT_TRUE(sawLog);
  ASSERT_EQ(scenes.size(), 2u);
  EXPECT_EQ(scenes[1]["from_index"], 0);
  EXPECT_EQ(scenes[1]["from_name"], "Demo");
  EXPECT_EQ(scenes[1]["to_index"], 1);
  EXPECT_EQ(scenes[1]["to_name"], "Demo Second");
  EXPECT_EQ(scenes[1]["mode"], "single");
}

// A first launch through consent into the splash and on to the main menu, with no configuration
// server: run twice from the same fresh data folder with the same seed, it writes the same trace.
TEST_F(HeadlessRunTest, TwoRunsWithTheSameSeedAndDataFolderWriteTheSameTrace) {
  // The splash's connectivity probe asks a port nothing listens on: its default is the sample
  // port, where a configuration server of another test (or checkout) may answer one run only.
  std::string script = Write("first_launch.json", R"([
    {"at": 0, "setting": {"key": "ConnectivityProbeURL", "string": "http://127.0.0.1:1/probe"}},
    {"at": 0.5, "click": "Canvas/ConsentUntick/TickButton"},
    {"at": 1.0, "click": "Canvas/ConsentTick/OkButton"},
    {"at": 1.1, "expect": {"scene": "Splash"}}
  ])");
  const std::string assets = std::string(ROBOCITY_BINARY_DIR) + "/app/assets";
  const fs::path data = dir / "data";
  std::vector<std::string> traces;
  for (int run = 0; run < 2; ++run) {
    // Both runs use the same data path but start with it removed, so the second is a first launch
    // too and cannot pick up settings saved by the first.
    fs::remove_all(data);
    std::string trace = (dir / ("trace" + std::to_string(run) + ".jsonl")).string();
    // No network: a configuration server another test runs on the sample port must not answer
    // one run and not the other.
    Result result =
        Run({"--headless", "--assets", assets, "--seconds", "20", "--seed", "5", "--reachability",
             "none", "--data-dir", data.string(), "--script", script, "--trace", trace});
    ASSERT_EQ(result.code, 0) << result.output;
    std::ifstream in(trace);
    traces.push_back({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
  }
  // Shows that the run got as far as the main menu; two runs that stalled early in the same way
  // would also have equal traces.
  EXPECT_NE(traces[0].find("\"to_name\":\"MainMenu\""), std::string::npos) << traces[0];
  // Compares the files byte for byte, so even the order of keys or the printing of a number must
  // not differ.
  EXPECT_EQ(traces[0], traces[1]);

  Result bad = Run({"--headless", "--seed", "-3"});
  EXPECT_EQ(bad.code, 2);
  EXPECT_NE(bad.output.find("--seed"), std::string::npos) << bad.output;
}

TEST_F(HeadlessRunTest, FailingExpectEndsTheRunWithExitOneNamingTheStep) {
  std::string script = Write("fail.json", R"([
    {"at": 0.5, "expect": {"scene": "Demo"}},
    {"at": 1.0, "expect": {"text": "Canvas/Status", "equals": "no such text"}},
    {"at": 2.0, "expect": {"scene": "Demo"}}])");
  std::string trace = (dir / "trace.jsonl").string();
  Result result = Run({"--headless", "--script", script, "--trace", trace});
  EXPECT_EQ(result.code, 1) << result.output;
  // Steps are counted from 1 in messages, so the second entry of the script is step 2.
  EXPECT_NE(result.output.find("step 2 (at 1 s, expect"), std::string::npos) << result.output;
  EXPECT_NE(result.output.find("not \"no such text\""), std::string::npos) << result.output;
  EXPECT_EQ(result.output.find("countdown done"), std::string::npos) << "the run stopped at 1 s";
  // The failure itself goes into the trace, and nothing is written after it.
  EXPECT_EQ(TraceLines(trace).back()["level"], "error");
}

TEST_F(HeadlessRunTest, QuitStepEndsTheRunEarly) {
  Result quit = Run({"--headless", "--seconds", "5", "--script",
                     Write("quit.json", R"([{"at": 0.5, "quit": true}])")});
  EXPECT_EQ(quit.code, 0) << quit.output;
  EXPECT_NE(quit.output.find("countdown 3"), std::string::npos);
  // At 60 frames a second the quit at 0.5 s falls on frame 30 and this line would come on frame 31
  // (31/60 = 0.517), so a quit that took effect one frame late would show here.
  EXPECT_EQ(quit.output.find("countdown 2"), std::string::npos) << "due at 0.517 s";

  Result late = Run(
      {"--headless", "--seconds", "5", "--script", Write("late.json", R"([{"at": 0.5, "quit": true},
                                            {"at": 1.0, "expect": {"scene": "Demo"}}])")});
  // The quit at 0.5 s leaves the expectation at 1 s unreached. That counts as a failure, so a
  // script cannot pass by ending before its checks.
  EXPECT_EQ(late.code, 1);
  EXPECT_NE(late.output.find("step 2 (at 1 s, expect"), std::string::npos) << late.output;
  EXPECT_NE(late.output.find("never ran"), std::string::npos) << late.output;
}

TEST_F(HeadlessRunTest, StartSceneByNameAndBadDataAtStartUp) {
  EXPECT_EQ(Run({"--headless", "--seconds", "0.1", "--scene", "Demo Second", "--script",
                 Write("s.json", R"([{"at": 0, "expect": {"scene": "Demo Second"}}])")})
                .code,
            0);
  // --scene takes a build index as well as a name, and the expect step compares with a number in
  // the same way.
  EXPECT_EQ(Run({"--headless", "--scene", "1", "--script",
                 Write("i.json", R"([{"at": 0, "expect": {"scene": 1}}])")})
                .code,
            0);

  Write("assets/build_list.json", R"({"scenes": [{"name": "Start", "file": "start.json"}]})");
  Write("assets/start.json", R"({"objects": [{"name": "Canvas", "children": [
    {"name": "Title", "components": [{"type": "Text", "fields": {"fontSize": "big"}}]}]}]})");
  // Passing --assets keeps Run from adding the demo's build list, so the build_list.json written
  // above is the one in use.
  Result bad = Run({"--headless", "--assets", (dir / "assets").string()});
  EXPECT_EQ(bad.code, 1);
  EXPECT_NE(bad.output.find("start.json: object \"Canvas/Title\", component Text, field "
                            "\"fontSize\": expected an integer"),
            std::string::npos)
      << bad.output;

  Result missing = Run({"--headless", "--scene", "Nowhere"});
  // An unknown scene name is well-formed on the command line and fails only on loading, hence 1
  // and not the 2 of a usage error.
  EXPECT_EQ(missing.code, 1);
  EXPECT_NE(missing.output.find("\"Nowhere\" could not be loaded"), std::string::npos);
}

TEST_F(HeadlessRunTest, CommandLineErrorsExitTwoWithTheUsage) {
  struct Row {
    std::vector<std::string> args;
    // A part of the expected output, searched for anywhere in it, so a row may give just the
    // telling piece of the message.
    const char* message;
  };
  const Row rows[] = {{{"--headless", "--fast"}, "unknown option --fast"},
                      {{"--seconds", "soon"}, "--seconds: expected a number of seconds from 0"},
                      {{"--dt", "0"}, "--dt: expected a number of seconds from 0.0001 to 1"},
                      // Each of these hung: a frame that never ends, a run that never does, a
                      // screenshot never taken.
                      {{"--dt", "1e300", "--seconds", "1"}, "--dt: expected a number of seconds"},
                      {{"--dt", "1e-300"}, "--dt: expected a number of seconds"},
                      {{"--seconds", "1e308"}, "--seconds: expected a number of seconds"},
                      {{"--screenshot", "1e308=F.png"}, "--screenshot: expected a number of"},
                      // A port number and nothing else: no wrapping, no host, no path.
                      {{"--config-server-port", "4294967297"},
                       "--config-server-port: expected a port from 1 to 65535, got \"4294967297\""},
                      {{"--config-server-port", "0"}, "expected a port from 1 to 65535, got \"0\""},
                      {{"--config-server-port", "18481/../x"}, "got \"18481/../x\""},
                      {{"--config-server-port", "example.org:80"}, "got \"example.org:80\""},
                      {{"--script"}, "--script needs a value"}};
  // The port 4294967297 is 2^32 + 1, which cut to 32 bits would become the valid port 1; the
  // message has to quote the number as typed.
  for (const Row& row : rows) {
    Result result = Run(row.args);
    EXPECT_EQ(result.code, 2) << result.output;
    EXPECT_NE(result.output.find(row.message), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("usage: robocity"), std::string::npos);
  }
  Result help = Run({"--help"});
  EXPECT_EQ(help.code, 0);
  EXPECT_NE(help.output.find("--trace FILE"), std::string::npos);

  // Without a display the window build says why in its first line and plays headless.
  ::unsetenv("DISPLAY");
  ::unsetenv("WAYLAND_DISPLAY");
  // The child inherits this process's environment, so the two removals above reach it. They also
  // hold for the tests that run later in this process.
  Result windowless = Run({"--seconds", "0.05"});
  EXPECT_EQ(windowless.code, 0);
  // rfind with position 0 can match only at the very start, which makes the notice the first thing
  // printed.
  EXPECT_EQ(windowless.output.rfind("robocity: no window (no display", 0), 0u) << windowless.output;
  EXPECT_NE(windowless.output.find("running headless\n"), std::string::npos) << windowless.output;
}

TEST_F(HeadlessRunTest, ABadAdProfileOrSeedStopsTheGameBeforeItStarts) {
  // The text is ten characters long and breaks off after the colon and space, so the parser
  // reports column 11, one past its end.
  std::string broken = Write("broken.json", "{\"admob\": ");
  std::string unknown = Write("unknown.json", R"({"mopub": {"fill": true}})");
  std::string typed = Write("typed.json", R"({"unityads": {"rewarded": {"duration": "long"}}})");
  const std::pair<std::vector<std::string>, std::string> rows[] = {
      {{"--ad-profile", broken}, broken + ":1:11: syntax error"},
      {{"--ad-profile", unknown}, unknown + ": unknown network \"mopub\""},
      {{"--ad-profile", typed}, typed + ": unityads.rewarded.duration"},
      {{"--ad-profile", (dir / "missing.json").string()}, "missing.json: cannot be read"},
      {{"--ad-seed", "-3"}, "--ad-seed: expected a non-negative whole number"},
      // A file that never ends is refused at the size limit, not read until memory runs out.
      {{"--ad-profile", "/dev/zero"}, "/dev/zero: larger than"},
  };
  for (const auto& [args, message] : rows) {
    std::vector<std::string> run = {"--headless", "--trace", (dir / "trace.jsonl").string()};
    run.insert(run.end(), args.begin(), args.end());
    Result result = Run(run);
    EXPECT_EQ(result.code, 2) << result.output;
    EXPECT_NE(result.output.find(message), std::string::npos) << result.output;
    // A refused profile or seed must end the program before it creates the trace file, even though
    // --trace was given.
    EXPECT_FALSE(fs::exists(dir / "trace.jsonl"));
  }
  // A profile may be partial: this one sets a single value for one network and the game still
  // starts.
  std::string good = Write("good.json", R"({"admob": {"latency": [0.1, 0.2]}})");
  EXPECT_EQ(Run({"--headless", "--seconds", "0.05", "--ad-profile", good, "--ad-seed", "9"}).code,
            0);
}

TEST(CommandLine, OptionsAddedByOtherPartsAreParsedLikeBuiltIns) {
  std::string platform;
  app::CommandLine::AddOption({"--flavour", "NAME", "test flavour",
                               [&](const std::string& value, app::RunOptions&, std::string& error) {
                                 if (value != "android" && value != "other") {
                                   error = "expected android or other";
                                   return false;
                                 }
                                 platform = value;
                                 return true;
                               }});
  app::RunOptions options;
  bool help = false;
  std::string error;
  // Uses the joined form, name=value, while the failing call below passes name and value as two
  // arguments; an added option accepts both.
  ASSERT_TRUE(app::CommandLine::Parse({"--flavour=android", "--seconds", "2.5", "--headless"},
                                      options, help, error))
      << error;
  EXPECT_EQ(platform, "android");
  EXPECT_DOUBLE_EQ(options.seconds.value(), 2.5);
  EXPECT_TRUE(options.headless);
  EXPECT_FALSE(app::CommandLine::Parse({"--flavour", "ios"}, options, help, error));
  EXPECT_EQ(error, "--flavour: expected android or other");
  EXPECT_NE(app::CommandLine::Usage().find("--flavour NAME"), std::string::npos);
}

}  // namespace

namespace {

TEST_F(HeadlessRunTest, PlatformOptionsStepsAndThePrefsSubcommandReachTheGame) {
  std::string data = (dir / "data").string();
  Result run = Run({"--headless", "--seconds", "1", "--data-dir", data, "--platform", "android",
                    "--reachability", "none", "--script",
                    Write("platform.json", R"([{"at": 0.2, "reachability": "carrier"},
                                              {"at": 0.3, "platform": "other"}])")});
  EXPECT_EQ(run.code, 0) << run.output;
  EXPECT_TRUE(fs::exists(fs::path(data) / "playerprefs.sqlite")) << "settings open in --data-dir";

  // Reads the folder the run above has just filled, so the order of the two calls matters.
  Result prefs = Run({"prefs", "--data-dir", data});
  EXPECT_EQ(prefs.code, 0) << prefs.output;
  // The output holds stderr as well, so a stray warning beside the JSON would make the parse throw
  // and fail the test.
  EXPECT_TRUE(nlohmann::json::parse(prefs.output).is_array()) << prefs.output;

  struct BadCase {
    std::vector<std::string> args;
    std::string message;
  };
  std::vector<BadCase> bad = {
      {{"--headless", "--platform", "windows"}, "unknown platform"},
      {{"--headless", "--reachability", "wifi"}, "unknown value"},
      {{"--headless", "--seconds", "1", "--script",
        Write("bad_step.json", R"([{"at": 0.1, "reachability": "fast"}])")},
       "expected \"none\""},
  };
  for (const BadCase& row : bad) {
    Result result = Run(row.args);
    // The rows mix bad options with a bad script step, so only a nonzero code is asked of them and
    // the message tells them apart.
    EXPECT_NE(result.code, 0) << row.args.back();
    EXPECT_NE(result.output.find(row.message), std::string::npos) << result.output;
  }
}

}  // namespace
