/*
 * Checks the component that measures the time between a pause and the following resume and reports
 * it as a "Paused For: h:m:s" event. Notify sets a test clock and sends the engine's notification,
 * and the tests then read the component's fields, the journal and the log. The FirstTime setting
 * steers the class-wide flag of the same name: 0 or absent raises it, 1 lowers it at the next
 * pause, and other values leave it alone. With the flag raised, a resume records the time and
 * reports nothing.
 */
#include "services/app_paused.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/class_state.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/frame_hooks.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/scene.hpp"
#include "engine/io/player_prefs.hpp"
#include "engine/platform/log.hpp"
#include "sdk/analytics/analytics_journal.hpp"
#include "sdk/analytics/app_events.hpp"

namespace {

using sdk::analytics::AnalyticsJournal;

class AppPausedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ResetAllClassState();
    engine::Debug::SetConsole(false);
    engine::Debug::AddSink(log_);
    // The clock reads now_ at each call, so changing that field is enough to move the time.
    AppPaused::SetWallClock([this] { return now_; });
    paused_ = engine::GameObject::Create("AppPaused")->AddComponent<AppPaused>();
  }
  void TearDown() override {
    // Sinks are registered on the static Debug class and would go on collecting during the next
    // test.
    engine::Debug::ClearSinks();
    engine::ResetAllClassState();
  }

  // Sends a pause or resume notification at the given wall-clock time.
  void Notify(bool pausing, int h, int m, int s) {
    // Set before the notification, because the component reads the clock while it handles it.
    now_ = {h, m, s};
    engine::Engine::ApplicationPause(pausing);
  }

  std::vector<std::string> Reported() const {
    return AnalyticsJournal::EventNames(sdk::analytics::kEventsService);
  }

  std::shared_ptr<engine::CaptureLogSink> log_ = std::make_shared<engine::CaptureLogSink>();
  AppPaused::WallTime now_;
  // Not owned by the fixture; it points at the component that SetUp added to its game object.
  AppPaused* paused_ = nullptr;
};

TEST_F(AppPausedTest, SurvivesSceneChanges) {
  // Adding the component is enough to place its object in the persistent scene; the test never
  // moves it there.
  EXPECT_EQ(paused_->gameObject()->scene(), engine::Scenes::Persistent());
}

TEST_F(AppPausedTest, FirstResumeOfARunRecordsTheTimeInsteadOfReporting) {
  Notify(false, 9, 30, 15);
  EXPECT_TRUE(AppPaused::state.FirstTime);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("FirstTime"), 1);
  EXPECT_EQ((std::vector<int>{paused_->hour, paused_->mint, paused_->seconds}),
            (std::vector<int>{9, 30, 15}));
  EXPECT_FALSE(paused_->isPaused);
  EXPECT_TRUE(Reported().empty());

  // From then on the setting says the first resume has been seen.
  Notify(true, 10, 0, 5);
  EXPECT_FALSE(AppPaused::state.FirstTime);
  EXPECT_TRUE(paused_->isPaused);
  Notify(false, 10, 1, 8);
  // From 10:00:05 to 10:01:08 is 63 seconds, written as 0:1:3 without leading zeros.
  EXPECT_EQ(Reported(), std::vector<std::string>{"Paused For: 0:1:3"});
}

TEST_F(AppPausedTest, ResumeReportsTheTimeAwayWithEveryFieldInRange) {
  struct Case {
    int pause[3];
    int resume[3];
    const char* text;
  };
  // A resume earlier in the day than its pause counts as the next day: from 1:59:10 back to
  // 1:00:00 is 3550 seconds, so the time away is 86400 - 3550 = 82850 seconds, or 23:0:50.
  const Case cases[] = {
      {{10, 5, 10}, {11, 7, 40}, "1:2:30"},
      {{10, 5, 50}, {10, 7, 20}, "0:1:30"},  // a minute borrowed for the seconds
      {{10, 5, 0}, {10, 5, 0}, "0:0:0"},
      {{10, 59, 30}, {11, 0, 45}, "0:1:15"},  // and an hour for the minutes
      {{1, 59, 10}, {1, 0, 0}, "23:0:50"},    // over midnight: the next day's 1 o'clock
      {{23, 58, 0}, {0, 1, 30}, "0:3:30"},
  };
  // With 1 stored, the first pause lowers the flag, so even the first row reports a duration.
  engine::PlayerPrefs::SetInt("FirstTime", 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // All rows share one component, journal and log, and the checks below demand exactly one
    // entry, so both are emptied for each row.
    AnalyticsJournal::ResetClassState();
    log_->Clear();
    Notify(true, c.pause[0], c.pause[1], c.pause[2]);
    Notify(false, c.resume[0], c.resume[1], c.resume[2]);
    EXPECT_EQ(Reported(), std::vector<std::string>{std::string("Paused For: ") + c.text});
    EXPECT_EQ(log_->Texts(), std::vector<std::string>{std::string("resume: ") + c.text});
    EXPECT_FALSE(paused_->isPaused);
  }
}

TEST_F(AppPausedTest, InitialisedAppEventsGetTheDurationAfterTheEventAnalytics) {
  sdk::analytics::AppEvents::Init();
  // This test steps no frames, so the hooks are run by hand; that has to happen before the resume
  // for the app events to be initialised when the duration is sent.
  engine::FrameHooks::RunAll(true);
  engine::PlayerPrefs::SetInt("FirstTime", 1);
  Notify(true, 8, 0, 0);
  Notify(false, 8, 0, 9);

  std::vector<sdk::analytics::JournalEntry> entries = AnalyticsJournal::Entries();
  // Asserted because the lines below index up to entries[2].
  ASSERT_EQ(entries.size(), 3u);  // init, event, app event
  EXPECT_EQ(entries[1].service, "events");
  EXPECT_EQ(entries[1].name, "Paused For: 0:0:9");
  EXPECT_EQ(entries[2].service, "appevents");
  EXPECT_EQ(entries[2].name, "Paused For: 0:0:9");
  EXPECT_EQ(entries[2].value, 1.0);
}

TEST_F(AppPausedTest, QuitClearsTheSettingSoTheNextRunStartsAfresh) {
  engine::PlayerPrefs::SetInt("FirstTime", 1);
  engine::Engine::ApplicationQuit();
  // Checking the key and reading with a default of -1 tells a stored 0 from a deleted setting.
  EXPECT_TRUE(engine::PlayerPrefs::HasKey("FirstTime"));
  EXPECT_EQ(engine::PlayerPrefs::GetInt("FirstTime", -1), 0);

  Notify(true, 12, 0, 0);
  // The pause reads the stored 0 and raises the flag, so the resume three minutes later records
  // its time and stores 1.
  EXPECT_TRUE(AppPaused::state.FirstTime);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("FirstTime"), 0);  // a pause does not mark it
  Notify(false, 12, 3, 0);
  EXPECT_TRUE(Reported().empty());
  EXPECT_EQ(engine::PlayerPrefs::GetInt("FirstTime"), 1);
}

TEST_F(AppPausedTest, AnUnknownSettingValueKeepsTheFlagAsItWas) {
  engine::PlayerPrefs::SetInt("FirstTime", 7);
  Notify(true, 1, 0, 0);
  Notify(false, 1, 0, 4);  // FirstTime is still false: a duration is reported
  EXPECT_EQ(Reported(), std::vector<std::string>{"Paused For: 0:0:4"});

  AppPaused::state.FirstTime = true;
  Notify(false, 1, 0, 9);  // still true: the time is recorded again
  // Still the single event from before, and the setting stays 7: a raised flag alone does not turn
  // it into 1.
  EXPECT_EQ(Reported().size(), 1u);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("FirstTime"), 7);
}

}  // namespace
