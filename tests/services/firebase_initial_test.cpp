/*
 * Runs the component that asks for the state of the Firebase dependencies and writes the answer to
 * the log at error level, even when all is well. For each status the answer is set before the
 * component is added, then one frame is stepped for the question and one for the reply.
 */
#include "services/firebase_initial.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/platform/log.hpp"
#include "sdk/analytics/level_analytics.hpp"

namespace {

TEST(FirebaseInitialTest, LogsTheDependencyAnswerAsErrorLinesAfterItsFirstFrame) {
  struct Case {
    std::string status;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"available", {"FirebaseApp is Ready"}},
      {"unavailable_missing",
       {"FirebaseApp is Not to use",
        "Could not resolve all Firebase dependencies: unavailable_missing"}},
  };
  engine::Debug::SetConsole(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    // Each row starts on a reset engine, so the two steps below are the first two frames of its
    // own component.
    engine::Engine::ResetClassState();
    auto log = std::make_shared<engine::CaptureLogSink>();
    engine::Debug::AddSink(log);
    sdk::analytics::LevelAnalytics::SetDependencyStatus(c.status);

    engine::GameObject::Create("Firebase")->AddComponent<FirebaseInitial>();
    engine::Engine::Step();  // Start asks
    EXPECT_TRUE(log->Lines().empty());
    engine::Engine::Step();  // the answer arrives at the start of the next frame

    std::vector<std::string> errors;
    for (const engine::LogLine& line : log->Lines()) {
      if (line.level == engine::LogLevel::Error) errors.push_back(line.text);
    }
    EXPECT_EQ(errors, c.lines);
    // Equal totals show that no line was logged at another level.
    EXPECT_EQ(log->Lines().size(), c.lines.size());
    // Otherwise this row's sink would stay registered during the next row.
    engine::Debug::ClearSinks();
  }
}

}  // namespace
