/*
 * Checks the app-event service, the level-event service and the email plugin by calling them and
 * reading back what was recorded. Service answers are queued and delivered when the frame hooks
 * run, so a test asks, confirms that nothing has been heard yet, calls NextFrame and then looks at
 * the result. The plugin answers at once and keeps its own list of calls.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/frame_hooks.hpp"
#include "sdk/analytics/analytics_journal.hpp"
#include "sdk/analytics/app_events.hpp"
#include "sdk/analytics/level_analytics.hpp"
#include "sdk/analytics/service_callbacks.hpp"
#include "sdk/android/email_plugin.hpp"

namespace sdk::analytics {
namespace {

// Runs the frame hooks once without stepping the engine, which is enough to deliver queued service
// answers.
void NextFrame() {
  engine::FrameHooks::RunAll(true);
}

TEST(AppEventsTest, InitCompletesOnTheNextFrameAndUnlocksEvents) {
  EXPECT_THROW(AppEvents::LogAppEvent("early", 1.0f), AppEventsNotInitialized);
  EXPECT_THROW(AppEvents::ActivateApp(), AppEventsNotInitialized);

  int completed = 0;
  AppEvents::Init([&] {
    ++completed;
    // This call throws unless the service is initialized, so the state has to be set before the
    // completion callback runs.
    AppEvents::ActivateApp();
    AppEvents::LogAppEvent("fb_mobile_level_achieved", 1.0f);
  });
  EXPECT_FALSE(AppEvents::IsInitialized());
  EXPECT_EQ(completed, 0);

  NextFrame();
  EXPECT_TRUE(AppEvents::IsInitialized());
  EXPECT_EQ(completed, 1);
  // A second frame shows that the completion is delivered once and then forgotten.
  NextFrame();
  EXPECT_EQ(completed, 1);

  std::vector<JournalEntry> entries = AnalyticsJournal::Entries(kAppEventsService);
  // The init, the activation and the event. The two calls refused at the top threw without leaving
  // an entry.
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[1].op, "activate");
  EXPECT_EQ(entries[2].name, "fb_mobile_level_achieved");
  EXPECT_EQ(entries[2].value, 1.0);
}

TEST(AppEventsTest, SetAppIdReplacesTheFirstEntryAndInitReportsIt) {
  AppEvents::SetAppIds({"old", "second"});
  AppEvents::SetAppId("1234567890");
  EXPECT_EQ(AppEvents::AppIds(), (std::vector<std::string>{"1234567890", "second"}));
  AppEvents::SetAppIds({});
  // With an empty list there is no first entry to replace, so the id is added as the only one.
  AppEvents::SetAppId("42");
  EXPECT_EQ(AppEvents::AppIds(), std::vector<std::string>{"42"});
  AppEvents::Init();
  // Init journals the app id as its value, which makes the chosen id visible in the record.
  EXPECT_EQ(AnalyticsJournal::Entries().back().value, "42");
}

TEST(LevelAnalyticsTest, DependencyCheckAnswersTheChosenStatusOnTheNextFrame) {
  for (std::string status : {"available", "unavailable_missing"}) {
    // The first pass sets nothing, so it also proves that "available" is the default answer.
    if (status != LevelAnalytics::kAvailable) LevelAnalytics::SetDependencyStatus(status);
    std::vector<std::string> answers;
    LevelAnalytics::CheckAndFixDependencies([&](const std::string& s) { answers.push_back(s); });
    EXPECT_TRUE(answers.empty());
    NextFrame();
    EXPECT_EQ(answers, std::vector<std::string>{status});
  }
}

TEST(LevelAnalyticsTest, ResetDropsUndeliveredAnswersAndFailureMakesLogThrow) {
  bool answered = false;
  LevelAnalytics::CheckAndFixDependencies([&](const std::string&) { answered = true; });
  // Empties the queue between question and answer, so the next frame has nothing to deliver.
  ServiceCallbacks::ResetClassState();
  NextFrame();
  EXPECT_FALSE(answered);

  // While a failure text is set, LogEvent throws and records nothing, which is why "x" is missing
  // below. Passing nullopt makes logging work again.
  LevelAnalytics::SetLogFailure("service down");
  EXPECT_THROW(LevelAnalytics::LogEvent("x"), std::runtime_error);
  LevelAnalytics::SetLogFailure(std::nullopt);
  LevelAnalytics::LogEvent("y");
  EXPECT_EQ(AnalyticsJournal::EventNames(kLevelService), std::vector<std::string>{"y"});
}

}  // namespace
}  // namespace sdk::analytics

namespace sdk::android {
namespace {

TEST(EmailPluginTest, SharedInstanceRecordsSendEmailAndRejectsOtherCalls) {
  EXPECT_THROW(EmailPlugin::SharedInstance("com.other.Mail"), PluginClassNotFound);
  // SharedInstance accepts only the class name set here; the same name was refused one line
  // earlier.
  EmailPlugin::SetClassName("com.other.Mail");
  EmailPlugin& plugin = EmailPlugin::SharedInstance("com.other.Mail");

  plugin.Call("sendEmail", {"Robocity", "com.robocity.game", "1.0", "me@example.org"});
  // A call must match in both method name and number of texts: sendEmail with three instead of
  // four throws, as does an unknown name with four. Refused calls are not recorded, so one
  // remains.
  EXPECT_THROW(plugin.Call("sendEmail", {"only", "three", "texts"}), PluginMethodNotFound);
  EXPECT_THROW(plugin.Call("sendMail", {"a", "b", "c", "d"}), PluginMethodNotFound);

  std::vector<PluginCall> calls = EmailPlugin::Calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].method, "sendEmail");
  EXPECT_EQ(calls[0].args,
            (std::vector<std::string>{"Robocity", "com.robocity.game", "1.0", "me@example.org"}));
}

}  // namespace
}  // namespace sdk::android
