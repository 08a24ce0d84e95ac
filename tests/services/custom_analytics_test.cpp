/*
 * Checks the wrapper that builds underscore-joined names for level and design events, sends them
 * to the level service and logs what it did, and also the caching of the consent setting. Each
 * table row calls one function and compares the journal and the log with exact expectations. When
 * the service fails, the wrapper turns the exception into a log line, so the caller sees nothing
 * of it.
 */
#include "services/custom_analytics.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/class_state.hpp"
#include "engine/io/player_prefs.hpp"
#include "engine/platform/log.hpp"
#include "sdk/analytics/analytics_journal.hpp"
#include "sdk/analytics/level_analytics.hpp"

namespace {

using sdk::analytics::AnalyticsJournal;
using sdk::analytics::kLevelService;

class CustomAnalyticsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Clears the journal, and with it any failure an earlier test set on the level service, since
    // both are class-wide.
    engine::ResetAllClassState();
    engine::Debug::SetConsole(false);
    engine::Debug::AddSink(log_);
  }
  void TearDown() override { engine::Debug::ClearSinks(); }

  std::shared_ptr<engine::CaptureLogSink> log_ = std::make_shared<engine::CaptureLogSink>();
};

// The lines field holds the complete log output in order, because it is compared for equality; a
// line added to the wrapper has to be added here too.
struct EventCase {
  const char* label;
  std::function<void()> call;
  std::string event;
  std::vector<std::string> lines;
};

TEST_F(CustomAnalyticsTest, EventNamesReplaceBlanksInNamesButNotInTheLevelNumber) {
  // The last argument of a level call is joined unchanged while the ones before it get one
  // underscore for each blank: "Mode  Select" with two blanks becomes "Mode__Select", but "Next
  // Level" keeps its blank. A design event has a single name, which is converted. The started
  // forms write three lines, the others one.
  const std::vector<EventCase> cases = {
      {"started, two texts",
       [] { CustomAnalytics::logLevelStarted("Main Menu", "More"); },
       "level_started_Main_Menu_More",
       {"level  Main_Menu", "Analytics: level_started_Main_Menu_More",
        "Analytics: logLevelStarted:Main_Menu:More"}},
      {"failed, name without blanks",
       [] { CustomAnalytics::logLevelFailed("Level", "3"); },
       "level_failed_Level_3",
       {"Analytics: level_failed_Level_3"}},
      {"completed, level number kept as given",
       [] { CustomAnalytics::logLevelCompleted("Mode  Select", "Next Level"); },
       "level_completed_Mode__Select_Next Level",
       {"Analytics: level_completed_Mode__Select_Next Level"}},
      {"started, three texts",
       [] { CustomAnalytics::logLevelStarted("City One", "Main Menu", "2"); },
       "level_started_City_One_Main_Menu_2",
       {"level  City_One_Main_Menu", "Analytics: level_started_City_One_Main_Menu_2",
        "Analytics: logLevelStarted:City_One_Main_Menu:2"}},
      {"failed, three texts",
       [] { CustomAnalytics::logLevelFailed("W", "Boss Fight", "7"); },
       "level_failed_W_Boss_Fight_7",
       {"Analytics: level_failed_W_Boss_Fight_7"}},
      {"design event",
       [] { CustomAnalytics::logDesignEvent("Boss Down Fast"); },
       "Boss_Down_Fast",
       {"Analytics: Boss_Down_Fast"}},
  };
  for (const EventCase& c : cases) {
    SCOPED_TRACE(c.label);
    // The rows share one journal and one sink, so both start empty for each row; otherwise the
    // exact comparisons would also see the events of earlier rows.
    AnalyticsJournal::ResetClassState();
    log_->Clear();
    c.call();
    EXPECT_EQ(AnalyticsJournal::EventNames(kLevelService), std::vector<std::string>{c.event});
    EXPECT_EQ(log_->Texts(), c.lines);
  }
}

TEST_F(CustomAnalyticsTest, AFailingServiceIsLoggedAndTheCallerGoesOn) {
  // Makes the service calls fail with this text, which has to turn up again behind the wrapper's
  // own error prefix.
  sdk::analytics::LevelAnalytics::SetLogFailure("service down");
  EXPECT_NO_THROW(CustomAnalytics::logLevelStarted("Main Menu", "Play"));
  EXPECT_NO_THROW(CustomAnalytics::logLevelCompleted("A", "B", "1"));
  EXPECT_NO_THROW(CustomAnalytics::logDesignEvent("x y"));

  // The started form's first line comes before the service call; nothing after it is written.
  EXPECT_EQ(log_->Texts(), (std::vector<std::string>{
                               "level  Main_Menu", "Analytics: Error in Analytics: service down",
                               "Analytics: Error in Analytics: service down",
                               "Analytics: Error in Analytics: service down"}));
  // The failed calls leave nothing in the journal, so an event is found there only when the
  // service accepted it.
  EXPECT_TRUE(AnalyticsJournal::EventNames(kLevelService).empty());
}

// Uses no fixture, so it relies on the cache still holding its initial -1 and on the setting being
// absent when it starts.
TEST(CustomAnalyticsConsentTest, ReadsTheSettingWhileTheCachedValueIsOneOrLess) {
  EXPECT_EQ(CustomAnalytics::state.ConsentValue, -1);
  EXPECT_EQ(CustomAnalytics::getConsentValue(), 0);  // absent setting

  // The cached value goes from -1 to 0, 1 and 2. The first three are at most 1, so each following
  // call reads the setting again and picks up the new value.
  engine::PlayerPrefs::SetInt("ConsentValue", 1);
  EXPECT_EQ(CustomAnalytics::getConsentValue(), 1);
  engine::PlayerPrefs::SetInt("ConsentValue", 2);
  EXPECT_EQ(CustomAnalytics::getConsentValue(), 2);
  // Above 1 the cache is kept even when the setting changes.
  engine::PlayerPrefs::SetInt("ConsentValue", 0);
  EXPECT_EQ(CustomAnalytics::getConsentValue(), 2);
}

}  // namespace
