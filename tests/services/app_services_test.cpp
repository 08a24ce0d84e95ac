/*
 * Checks the shared helpers for event reporting, store links, analytics start and feedback mail.
 * AGameUtils keeps its settings in a static state that its methods read at call time, so the tests
 * change a field and then call. What comes out is observed in the analytics journal, the list of
 * opened URLs and the email plugin's recorded calls. The expected starting values and exact counts
 * need that static state to be fresh in each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/frame_hooks.hpp"
#include "engine/platform/application.hpp"
#include "sdk/analytics/analytics_journal.hpp"
#include "sdk/analytics/app_events.hpp"
#include "sdk/analytics/event_analytics.hpp"
#include "sdk/android/email_plugin.hpp"
#include "services/a_game_utils.hpp"
#include "services/cipher_passphrase.hpp"
#include "services/report_event.hpp"

namespace {

using sdk::analytics::AnalyticsJournal;
using sdk::analytics::JournalEntry;

TEST(ReportEventTest, SendsTheAppEventFirstOnlyOnceTheSdkIsInitialised) {
  // Sent before initialisation, so it reaches the event service alone and raises no error,
  // although a direct LogAppEvent would throw at this point.
  services::ReportEvent("Consent Check");
  sdk::analytics::AppEvents::Init();
  // Init finishes only on a frame; without this one, "Game Over" would also miss the app event.
  engine::FrameHooks::RunAll(true);
  services::ReportEvent("Game Over");

  std::vector<JournalEntry> entries = AnalyticsJournal::Entries();
  ASSERT_EQ(entries.size(), 4u);  // event, init, app event, event
  EXPECT_EQ(entries[0].service, "events");
  EXPECT_EQ(entries[0].name, "Consent Check");
  EXPECT_EQ(entries[1].op, "init");
  EXPECT_EQ(entries[2].service, "appevents");
  EXPECT_EQ(entries[2].name, "Game Over");
  EXPECT_EQ(entries[2].value, 1.0);
  EXPECT_EQ(entries[3].service, "events");
  EXPECT_EQ(entries[3].name, "Game Over");
}

TEST(AGameUtilsTest, StartsWithTheAppIdentityAndOpensStoreLinksAsGiven) {
  // The initial values have to match their sources: the application identifier and the resolved
  // passphrase.
  EXPECT_EQ(AGameUtils::state.PACKAGE_NAME, engine::Application::identifier());
  EXPECT_EQ(AGameUtils::state.EMAIL_VERSION, "1.0");
  EXPECT_EQ(AGameUtils::state.Cipher_Passwords, services::CipherPassphrase());
  EXPECT_EQ(AGameUtils::state.MORE_APPS_DN, "");

  AGameUtils::state.PACKAGE_NAME = "com.robocity.game";
  // Appends the package name to the store's details address, giving the first URL in the list
  // below.
  AGameUtils::rateUsLink();
  AGameUtils::moreAppsLink();  // empty publisher name: searched as it is
  AGameUtils::state.MORE_APPS_DN = "Robo Works";
  // The prefix is a setting too, so another store can be searched without changing the method.
  AGameUtils::state.moreAppsPrefix = "https://store.example/search?q=pub:";
  AGameUtils::moreAppsLink();

  // The blank in "Robo Works" stays as it is; the name is appended without URL encoding.
  EXPECT_EQ(engine::Application::openedURLs(),
            (std::vector<std::string>{
                "market://details?id=com.robocity.game",
                "market://search?q=pub:", "https://store.example/search?q=pub:Robo Works"}));
}

TEST(AGameUtilsTest, AnalyticsStartWithTheKeyAndEventsAreMobileOnly) {
  // The key must be in place before initAnalytics, which passes it on when it starts the service.
  AGameUtils::state.FLURRY_ID = "FLURRY-KEY";
  AGameUtils::initAnalytics();
  EXPECT_TRUE(sdk::analytics::EventAnalytics::IsStarted());
  EXPECT_EQ(sdk::analytics::EventAnalytics::apiKey(), "FLURRY-KEY");

  // Each event is named after its platform, so the journal shows directly which platforms let it
  // through: "other" is dropped, "android" and "ios" remain in call order.
  for (auto [platform, name] : {std::pair{engine::RuntimePlatform::Other, "other"},
                                std::pair{engine::RuntimePlatform::Android, "android"},
                                std::pair{engine::RuntimePlatform::IPhonePlayer, "ios"}}) {
    engine::Application::SetPlatform(platform);
    AGameUtils::LogAnalyticEvent(name);
  }
  EXPECT_EQ(AnalyticsJournal::EventNames(sdk::analytics::kEventsService),
            (std::vector<std::string>{"android", "ios"}));
}

TEST(AGameUtilsTest, FeedbackMailPassesTheFourTextsInOrderToTheConfiguredPlugin) {
  AGameUtils::state.PRODUCT_NAME = "Robocity";
  AGameUtils::state.PACKAGE_NAME = "com.robocity.game";
  AGameUtils::state.EMAIL_ID = "feedback@example.org";
  // The plugin takes its texts by position: product name, package name, version, address. The
  // version is not set here and comes from the default "1.0".
  AGameUtils::SendFeedbackMail();
  ASSERT_EQ(sdk::android::EmailPlugin::Calls().size(), 1u);
  EXPECT_EQ(
      sdk::android::EmailPlugin::Calls()[0].args,
      (std::vector<std::string>{"Robocity", "com.robocity.game", "1.0", "feedback@example.org"}));

  // The plugin class is looked up by name on every send, so a changed name takes effect at once
  // and an unknown one throws to the caller.
  AGameUtils::state.emailPluginClass = "com.example.Missing";
  EXPECT_THROW(AGameUtils::SendFeedbackMail(), sdk::android::PluginClassNotFound);
}

}  // namespace
