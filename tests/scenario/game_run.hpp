// The headless game as a scenario test runs it: a scratch copy of the sample build's shipped and
// served files, served on a free port of the run's own, the robocity executable run with a script
// and a trace, and readers of what the trace says happened.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "tests/startup/sample_configuration.hpp"

namespace scenariotest {

namespace fs = std::filesystem;
using nlohmann::json;
using startuptest::ReadFile;
using startuptest::SampleConfiguration;

struct GameRun {
  std::string output;
  std::vector<json> trace;

  [[nodiscard]] std::vector<json> Events(const std::string& kind) const {
    std::vector<json> found;
    for (const json& line : trace) {
      if (line.value("event", "") == kind) found.push_back(line);
    }
    return found;
  }
  // Time of the first log line equal to text.
  [[nodiscard]] std::optional<double> LogTime(const std::string& text) const {
    for (const json& line : trace) {
      if (line.contains("level") && line.value("text", "") == text) return line["t"].get<double>();
    }
    return std::nullopt;
  }
  [[nodiscard]] int LogCount(const std::string& text, bool errorsOnly = false) const {
    int count = 0;
    for (const json& line : trace) {
      if (line.contains("level") && line.value("text", "") == text &&
          (!errorsOnly || line["level"] == "error"))
        ++count;
    }
    return count;
  }
  [[nodiscard]] bool LogContains(const std::string& part) const {
    for (const json& line : trace) {
      if (line.contains("level") && line.value("text", "").find(part) != std::string::npos)
        return true;
    }
    return false;
  }
  [[nodiscard]] std::optional<double> SceneTime(const std::string& name) const {
    for (const json& change : Events("scene")) {
      if (change["to_name"] == name) return change["t"].get<double>();
    }
    return std::nullopt;
  }
  [[nodiscard]] std::vector<float> Barspeeds() const {
    std::vector<float> speeds;
    for (const json& change : Events("animator")) {
      if (change["parameter"] == "Barspeed") speeds.push_back(change["value"].get<float>());
    }
    return speeds;
  }
  // How often the event analytics service was started (once per start of the ad layer).
  [[nodiscard]] int AnalyticsStarts() const {
    int count = 0;
    for (const json& entry : Events("analytics")) {
      if (entry.value("service", "") == "events" && entry.value("op", "") == "start") ++count;
    }
    return count;
  }
};

class SplashScenario : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '-');
    scratch =
        fs::temp_directory_path() / ("scenario-test-" + std::to_string(getpid()) + "-" + name);
    fs::remove_all(scratch);
    fs::create_directories(scratch / "data");
    // Every shipped file first; the sample then writes its documents over them.
    fs::copy(startuptest::kShipped, scratch / "StreamingAssets", fs::copy_options::recursive);
    sample = SampleConfiguration::Make(scratch);
  }
  void TearDown() override { fs::remove_all(scratch); }

  // The address the documents' links name; the run's server takes it over.
  [[nodiscard]] static std::string Base() { return startuptest::kSampleBase; }

  // The start of every run: the probe asks the sample's address (this test's server once it
  // runs), and the consent was given before unless the run gives it itself.
  [[nodiscard]] json Boot(bool consentGiven = true) const {
    json steps = json::array();
    steps.push_back(
        {{"at", 0.0},
         {"setting",
          {{"key", "ConnectivityProbeURL"}, {"string", Base() + "/connectivity-check.html"}}}});
    if (consentGiven)
      steps.push_back({{"at", 0.0}, {"setting", {{"key", "ConsentAd"}, {"int", 1}}}});
    return steps;
  }
  // The run's own server on a free port, serving this test's folder.
  [[nodiscard]] json Server(json options = json::object()) const {
    options["root"] = sample.served.string();
    return {{"at", 0.0}, {"config_server", options}};
  }
  // A shipped scenario (assets/scenarios/NAME.json) from the first start, serving this test's
  // folder.
  [[nodiscard]] json Shipped(const std::string& name) const {
    json steps = Boot(false);
    for (json& step :
         json::parse(ReadFile(startuptest::kSources / "scenarios" / (name + ".json")))) {
      if (step.contains("config_server") && step["config_server"] == "start") step = Server();
      steps.push_back(step);
    }
    return steps;
  }

  GameRun Play(const json& steps, const std::string& name, double seconds = 30.0,
               const std::string& options = "") {
    const fs::path script = scratch / (name + ".json");
    std::ofstream(script) << steps.dump();
    const fs::path trace = scratch / (name + ".jsonl");
    const fs::path out = scratch / (name + ".out");
    const std::string command =
        std::string(ROBOCITY_BINARY_DIR) + "/app/robocity --headless " + "--seconds " +
        std::to_string(seconds) + " " + options + " --data-dir " + (scratch / "data").string() +
        " --streaming-assets " + sample.shipped.string() + " --script " + script.string() +
        " --trace " + trace.string() + " >" + out.string() + " 2>&1";
    const int status = std::system(command.c_str());
    GameRun run{ReadFile(out), {}};
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << run.output;
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);) run.trace.push_back(json::parse(line));
    if (run.output.empty()) run.output = ReadFile(trace);  // something to show when a check fails
    return run;
  }

  // The shipped document written anew from the sample's plain source, after edit.
  void ShipDocument(const std::function<std::string(std::string)>& edit) {
    SampleConfiguration::WriteEncrypted(
        sample.shipped / "RobocityUserDetails.xml",
        edit(ReadFile(startuptest::kSources / "shipped" / "UserDetails.xml")));
  }

  // Every stored setting of the data folder, by key, as the operator's prefs command prints them.
  [[nodiscard]] json Settings() const {
    const fs::path out = scratch / "prefs.out";
    const std::string command = std::string(ROBOCITY_BINARY_DIR) +
                                "/app/robocity prefs --data-dir " + (scratch / "data").string() +
                                " >" + out.string();
    EXPECT_EQ(std::system(command.c_str()), 0);
    json byKey = json::object();
    for (const json& entry : json::parse(ReadFile(out)))
      byKey[entry["key"].get<std::string>()] = entry["value"];
    return byKey;
  }

  fs::path scratch;
  SampleConfiguration sample;
};

}  // namespace scenariotest
