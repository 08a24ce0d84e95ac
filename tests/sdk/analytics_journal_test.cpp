/*
 * Checks the journal that the analytics services write to, kept both as a file with one JSON
 * object per line and as a bounded list in memory. Tests log through the services, then parse the
 * file from disk and compare it with Entries and EventNames. The fixture gives each test its own
 * folder and a fake clock, which makes times exact; the last test runs without the fixture to see
 * the default clock.
 */
#include "sdk/analytics/analytics_journal.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/class_state.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/frame_hooks.hpp"
#include "engine/core/time.hpp"
#include "sdk/analytics/app_events.hpp"
#include "sdk/analytics/event_analytics.hpp"
#include "sdk/analytics/level_analytics.hpp"

namespace sdk::analytics {
namespace {

class AnalyticsJournalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ =
        std::filesystem::temp_directory_path() /
        ("robocity_journal_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears whatever an interrupted earlier run left behind, as old lines would be appended to
    // and counted.
    std::filesystem::remove_all(dir_);
    engine::ResetAllClassState();
    double t = 0.0;
    // Set after the reset, which would otherwise drop it. The lambda keeps its own t and adds 0.5
    // at each reading, so the first entry is stamped 0.5, the second 1.0 and the fifth 2.5.
    AnalyticsJournal::SetTimeSource([t]() mutable { return t += 0.5; });
  }
  void TearDown() override {
    engine::ResetAllClassState();
    std::filesystem::remove_all(dir_);
  }

  // Called while the journal still has the file open, so entries must reach the disk as they are
  // written. A missing file gives an empty list, and a line that is not valid JSON makes parse
  // throw and fails the test.
  std::vector<nlohmann::json> FileLines() const {
    std::ifstream file(dir_ / AnalyticsJournal::kFileName);
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(file, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
  }

  std::filesystem::path dir_;
};

TEST_F(AnalyticsJournalTest, EachServiceWritesItsCallsAsJsonLinesInOrder) {
  ASSERT_TRUE(AnalyticsJournal::OpenInDataFolder(dir_));  // the folder does not exist yet
  EventAnalytics::Start("KEY-1");
  EventAnalytics::LogEvent("Commercial break");
  LevelAnalytics::LogEvent("level_started_MainMenu_More");
  AppEvents::Init();
  // Runs the frame hooks so that Init completes; LogAppEvent throws before that. It adds no entry
  // of its own, as the next one is the fifth and carries 2.5.
  engine::FrameHooks::RunAll(true);
  AppEvents::LogAppEvent("Game Over", 1.0f);

  std::vector<nlohmann::json> lines = FileLines();
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0],
            nlohmann::json::parse(
                R"({"t":0.5,"service":"events","op":"start","name":"","value":"KEY-1"})"));
  EXPECT_EQ(lines[1],
            nlohmann::json::parse(
                R"({"t":1.0,"service":"events","name":"Commercial break","value":null})"));
  EXPECT_EQ(lines[2]["service"], "level");
  EXPECT_EQ(lines[2]["name"], "level_started_MainMenu_More");
  // Logged events have no "op" field, which tells them apart from calls such as start and init.
  EXPECT_FALSE(lines[2].contains("op"));
  EXPECT_EQ(lines[3]["op"], "init");
  EXPECT_EQ(lines[4], nlohmann::json::parse(
                          R"({"t":2.5,"service":"appevents","name":"Game Over","value":1.0})"));

  // Memory holds the same calls, and the per-service view keeps only logged events.
  EXPECT_EQ(AnalyticsJournal::Entries().size(), 5u);
  EXPECT_EQ(AnalyticsJournal::EventNames(kEventsService),
            std::vector<std::string>{"Commercial break"});
}

TEST_F(AnalyticsJournalTest, ReopeningAppendsAndBadTextIsWrittenNotThrown) {
  ASSERT_TRUE(AnalyticsJournal::OpenInDataFolder(dir_));
  EventAnalytics::LogEvent("first");
  AnalyticsJournal::CloseFile();
  // From here until the file is opened again, entries go to memory only, hence two lines on disk
  // but three entries at the end.
  EventAnalytics::LogEvent("only in memory");
  ASSERT_TRUE(AnalyticsJournal::OpenInDataFolder(dir_));
  // The byte 0xff is not valid UTF-8, and the JSON library throws on such text by default, so the
  // journal has to deal with it when writing.
  EventAnalytics::LogEvent("quote \" and \xff byte");

  std::vector<nlohmann::json> lines = FileLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["name"], "first");
  // Compares the nine characters ahead of the bad byte, leaving open what is written in its place.
  EXPECT_EQ(lines[1]["name"].get<std::string>().substr(0, 9), "quote \" a");
  EXPECT_EQ(AnalyticsJournal::Entries().size(), 3u);
}

TEST_F(AnalyticsJournalTest, MemoryKeepsTheMostRecentEntriesOnly) {
  // Three more than the limit: events "0", "1" and "2" are pushed out, so the oldest one left is
  // "3".
  for (std::size_t i = 0; i < AnalyticsJournal::kMemoryLimit + 3; ++i) {
    EventAnalytics::LogEvent(std::to_string(i));
  }
  std::vector<JournalEntry> entries = AnalyticsJournal::Entries();
  ASSERT_EQ(entries.size(), AnalyticsJournal::kMemoryLimit);
  EXPECT_EQ(entries.front().name, "3");
}

TEST_F(AnalyticsJournalTest, UnwritableFileIsReportedNotFatal) {
  std::filesystem::create_directories(dir_);
  std::ofstream(dir_ / "blocker") << "a file, not a folder";
  // A path beneath a regular file cannot be created whatever the user's permissions, so this fails
  // reliably. The caller gets false, and logging goes on in memory.
  EXPECT_FALSE(AnalyticsJournal::OpenFile(dir_ / "blocker" / AnalyticsJournal::kFileName));
  EventAnalytics::LogEvent("still recorded");
  EXPECT_EQ(AnalyticsJournal::EventNames(kEventsService),
            std::vector<std::string>{"still recorded"});
}

TEST(AnalyticsJournalClockTest, EntriesCarryTheEngineUnscaledTimeByDefault) {
  for (int i = 0; i < 30; ++i) engine::Engine::Step();
  engine::Time::SetTimeScale(0.0f);  // game time stops; the journal's clock does not
  for (int i = 0; i < 30; ++i) engine::Engine::Step();
  EventAnalytics::LogEvent("late");
  // Sixty frames make about 1 s of unscaled time. A clock that followed the time scale would have
  // stopped near 0.5 s, so the bound shows that the two really differ.
  ASSERT_GT(engine::Time::unscaledTime(), 0.9);
  EXPECT_DOUBLE_EQ(AnalyticsJournal::Entries().back().t, engine::Time::unscaledTime());
}

}  // namespace
}  // namespace sdk::analytics
