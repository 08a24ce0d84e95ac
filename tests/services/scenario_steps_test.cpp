/*
 * Plays short JSON scenarios that pause and resume the app at given wall-clock times and check
 * what was reported. RunScenario returns the failure text, so a test expects "" for a good run and
 * looks for the message in a bad one. The fixture registers the engine's and the services' steps
 * and adds the component that turns the notifications into "Paused For" events. Expect steps look
 * into the journal and log while the scenario runs.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/class_state.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/time.hpp"
#include "engine/platform/log.hpp"
#include "engine/platform/trace.hpp"
#include "engine/scenario/scenario.hpp"
#include "sdk/analytics/analytics_journal.hpp"
#include "services/app_paused.hpp"
#include "services/scenario_steps.hpp"

namespace {

// Runs the steps frame by frame as the headless runner does; returns the failure text or "".
std::string RunScenario(const char* steps) {
  engine::Scenario scenario = engine::Scenario::Parse(nlohmann::json::parse(steps), "test");
  scenario.Begin();
  // At most 600 frames are run. Steps that are due go before the frame itself, and a failing step
  // ends the loop at once.
  for (int frame = 0; frame < 600 && !scenario.finished(); ++frame) {
    if (!scenario.RunDue(engine::Time::unscaledTime())) break;
    engine::Engine::Step();
  }
  return scenario.failed() ? scenario.failure() : "";
}

class ScenarioStepsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ResetAllClassState();
    engine::RegisterScenarioSteps();
    services::RegisterScenarioSteps();
    engine::Debug::SetConsole(false);
    engine::GameObject::Create("AppPaused")->AddComponent<AppPaused>();
  }
};

TEST_F(ScenarioStepsTest, PauseAndResumeAtWallTimesReportTheDurationToJournalAndTrace) {
  // The process id keeps test processes running side by side from writing to the same trace.
  std::filesystem::path trace =
      std::filesystem::temp_directory_path() / ("robocity_pause_trace_" + std::to_string(getpid()));
  ASSERT_TRUE(engine::Trace::Open(trace.string()));

  // The first resume records its time without a report because no setting is stored yet. From
  // 10:05:50 to 10:07:20 is 90 seconds, hence 0:1:30. Both expect steps come at 1.2, after the
  // resume at 1.0 has been handled.
  EXPECT_EQ(RunScenario(R"([
    {"at": 0.1, "resume": "09:00:00"},
    {"at": 0.5, "pause": "10:05:50"},
    {"at": 1.0, "resume": "10:07:20"},
    {"at": 1.2, "expect": {"analytics": "Paused For: 0:1:30", "service": "events"}},
    {"at": 1.2, "expect": {"log": "resume: 0:1:30"}}
  ])"),
            "");
  // Closed before reading, so that the lines are complete in the file.
  engine::Trace::Close();

  std::ifstream file(trace);
  int analyticsLines = 0;
  for (std::string line; std::getline(file, line);) {
    nlohmann::json event = nlohmann::json::parse(line);
    // The trace also carries other events; the default "" lets a line without an "event" key be
    // passed over as well.
    if (event.value("event", "") != "analytics") continue;
    ++analyticsLines;
    EXPECT_EQ(event["service"], "events");
    EXPECT_EQ(event["name"], "Paused For: 0:1:30");
    EXPECT_TRUE(event.contains("t"));
  }
  // One line and not two, since the first resume is not reported.
  EXPECT_EQ(analyticsLines, 1);
  std::filesystem::remove(trace);
}

TEST_F(ScenarioStepsTest, BooleanPauseStepResumesOnFalseAsTheEngineStepDoes) {
  // Boolean steps carry no time, so the clock stays at 08:00:10 and both durations are 0:0:0. The
  // false at 0.3 ends the pause from 0.2, and the pair at 0.5 and 0.6 gives the second event.
  EXPECT_EQ(RunScenario(R"([
    {"at": 0.1, "resume": "08:00:00"},
    {"at": 0.2, "pause": "08:00:10"},
    {"at": 0.3, "pause": false},
    {"at": 0.4, "expect": {"analytics": "Paused For: 0:0:0", "service": "events"}},
    {"at": 0.5, "pause": true},
    {"at": 0.6, "resume": true}
  ])"),
            "");
  EXPECT_EQ(sdk::analytics::AnalyticsJournal::EventNames(sdk::analytics::kEventsService),
            (std::vector<std::string>{"Paused For: 0:0:0", "Paused For: 0:0:0"}));
}

TEST_F(ScenarioStepsTest, MissingEventsAndBadTimesFailTheirStep) {
  // No pause or resume is sent here, so the expect step must fail and name both the event and the
  // service it looked for.
  std::string missing = RunScenario(R"([
    {"at": 0.1, "expect": {"analytics": "Paused For: 0:0:1", "service": "appevents"}}
  ])");
  EXPECT_NE(missing.find("no analytics event \"Paused For: 0:0:1\" to appevents"),
            std::string::npos)
      << missing;

  // 25 is no valid hour, "resume" takes true but not false, and a number is neither a time nor a
  // boolean; all three failures have to name the H:M:S form.
  for (const char* steps : {R"([{"at": 0.1, "pause": "25:00:00"}])",
                            R"([{"at": 0.1, "resume": false}])", R"([{"at": 0.1, "pause": 3}])"}) {
    std::string bad = RunScenario(steps);
    EXPECT_NE(bad.find("H:M:S"), std::string::npos) << steps << ": " << bad;
  }
}

}  // namespace
