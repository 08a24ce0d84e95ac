// The ad-layer step guard: a step that throws gives the fixed line in the log and what was thrown
// in the trace only; a step that completes leaves no trace of the guard; what is not a standard
// exception is not the guard's to swallow.
#include "adsdk/ad_step_guard.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/platform/log.hpp"
#include "engine/platform/trace.hpp"

namespace {

class AdStepGuardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Debug::SetConsole(false);
    engine::Debug::AddSink(log);
    ASSERT_TRUE(engine::Trace::Open(path.string()));
  }
  void TearDown() override {
    engine::Trace::Close();
    engine::Debug::RemoveSink(log);
    engine::Debug::SetConsole(true);
    std::filesystem::remove(path);
  }
  // The trace's events other than log lines.
  std::vector<nlohmann::json> Events() {
    engine::Trace::Close();
    std::vector<nlohmann::json> events;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
      nlohmann::json entry = nlohmann::json::parse(line);
      if (entry.contains("event")) events.push_back(entry);
    }
    return events;
  }

  std::filesystem::path path = std::filesystem::temp_directory_path() /
                               ("ad_step_guard_" + std::to_string(getpid()) + ".jsonl");
  std::shared_ptr<engine::CaptureLogSink> log = std::make_shared<engine::CaptureLogSink>();
};

TEST_F(AdStepGuardTest, FailureLogsTheFixedLineAndTracesWhatWasThrown) {
  struct Row {
    const char* name;
    bool fails;
    const char* line;  // the step's own fixed line, or the default
  };
  const Row rows[] = {
      {"completes", false, nullptr},
      {"Ads Not Initialized by default", true, nullptr},
      {"own fixed line", true, "XML Not Loaded"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    log->Clear();
    ASSERT_TRUE(engine::Trace::Open(path.string()));
    int ran = 0;
    auto step = [&] {
      ++ran;
      if (row.fails) throw std::runtime_error("the loading bar has no Animator");
    };
    const bool completed = row.line != nullptr ? adsdk::GuardAdStep("Awake", row.line, step)
                                               : adsdk::GuardAdStep("Awake", step);
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(completed, !row.fails);
    const std::vector<nlohmann::json> events = Events();
    if (!row.fails) {
      EXPECT_TRUE(log->Lines().empty());
      EXPECT_TRUE(events.empty());
      continue;
    }
    const std::string line = row.line != nullptr ? row.line : "Ads Not Initialized";
    ASSERT_EQ(log->Lines().size(), 1u);
    EXPECT_EQ(log->Lines()[0].text, line) << "the log holds the fixed line only";
    EXPECT_EQ(log->Lines()[0].level, engine::LogLevel::Error);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["event"], "ad_step_failed");
    EXPECT_EQ(events[0]["step"], "Awake");
    EXPECT_EQ(events[0]["line"], line);
    EXPECT_EQ(events[0]["error"], "the loading bar has no Animator");
  }
}

TEST_F(AdStepGuardTest, WhatIsNotAStandardExceptionPassesOn) {
  EXPECT_THROW(adsdk::GuardAdStep("FullAd", [] { throw 7; }), int);
  EXPECT_TRUE(log->Lines().empty());
}

}  // namespace
