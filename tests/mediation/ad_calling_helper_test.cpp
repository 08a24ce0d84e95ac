/*
 * The first group of tests follows a delayed ad call: a warning overlay or AdCalling::showAd asks
 * for a placement by kind, AdCallingHelper waits out the configured delay in real time, and the
 * manager then walks that placement's network order. The outcome is read from log lines, since no
 * network fills and the Unity step logs even so. The second group loads the AdsStart scene and
 * presses its buttons, checking the text, opened pages, movie request and scene change. Both
 * groups point the class-wide template folder at their own assets and reset it before the base
 * teardown.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/data/build_list.hpp"
#include "engine/data/scene_manager.hpp"
#include "engine/data/templates.hpp"
#include "engine/platform/application.hpp"
#include "engine/ui/button.hpp"
#include "engine/video/movie_player.hpp"
#include "manager_fixture.hpp"
#include "mediation/ad_calling_helper.hpp"
#include "mediation/ad_load_warning.hpp"
#include "mediation/ads_start.hpp"
#include "menus/menu_steps.hpp"
#include "services/a_game_utils.hpp"

namespace mediationtest {
namespace {

namespace fs = std::filesystem;
using AdType = AdsMainManagerController::AdType;
using OrvAdSdk::AdIDs;
using OrvAdSdk::KestrovaAds;

const fs::path kAssets = fs::path(ROBOCITY_SOURCE_DIR) / "assets";
const fs::path kBuiltAssets = fs::path(ROBOCITY_BINARY_DIR) / "app" / "assets";
constexpr const char* kUnityLine = "unity Func Called . . . . .";

// Fixture for the delayed call. With nothing filling, a placement that runs leaves only log lines
// and events, so the tests can count calls without a full-screen ad getting in the way.
class AdCallHelpers : public ManagerTest {
 protected:
  void SetUp() override {
    ManagerTest::SetUp();
    engine::Templates::SetFolder((kAssets / "templates").string());
    StartAdapters(kNothingFills);
    // The helper sits on the manager's own object, so destroying adManager takes both away at
    // once. The frame that follows gives the new component its start before a test calls it.
    helper = adManager->AddComponent<AdCallingHelper>();
    Frames(1);
  }
  void TearDown() override {
    engine::Templates::ResetClassState();
    ManagerTest::TearDown();
  }
  // Whether the manager's placement has been called: each order names Unity Ads, whose step
  // logs its line and asks for nothing.
  static void EveryOrderUnity() {
    // The three numbers are the orders of the three placements, the same values AdType casts to in
    // the first test. One placement call then logs the Unity line three times, which is why the
    // tests below expect 3 for one call and 6 for two.
    for (int mp_id : {0, 1, 2}) Order(mp_id, "unityad");
  }

  AdCallingHelper* helper = nullptr;
};

// Runs the whole path once per kind. The checks at 0.9 s and 1.1 s bracket a delay of one second:
// nothing may be logged before it, and all three lines must be there just after it.
TEST_F(AdCallHelpers, TheWarningCallsThePlacementOfItsKindAfterTheDelay) {
  const std::pair<AdType, const char*> rows[] = {
      {AdType::SELECTION, "SELECTION"}, {AdType::GP, "GP"}, {AdType::EXIT, "EXIT"}};
  for (const auto& [type, name] : rows) {
    SCOPED_TRACE(name);
    KestrovaAds::state.ni = {};
    // Only the placement of this kind has an order; the others would not log the Unity line.
    Order(static_cast<int>(type), "unityad");
    // Clearing here makes the line counts belong to this row alone. The event count after the loop
    // is not per row: it adds up all three rows, giving 6.
    log->Clear();
    AdLoadWarning::Instance()->CallAdWarning(type);
    EXPECT_TRUE(log->Contains("Activing"));
    EXPECT_EQ(AdLoadWarning::Instance()->LoadType, type);
    EXPECT_TRUE(AdLoadWarning::Instance()->gameObject()->activeSelf());
    RunFor(0.9);
    EXPECT_EQ(LogCount(kUnityLine), 0);
    RunFor(0.2);
    EXPECT_EQ(LogCount(kUnityLine), 3);
    EXPECT_TRUE(log->Contains(std::string("*************Load_Instertitial from Helper  ") + name +
                              "  **************"));
  }
  EXPECT_EQ(EventCount("Direct Ad Calling Without Mopub"), 6);
}

// Each row sets the delay as text, makes one call and looks at two moments. For " 2.5 " nothing is
// logged at 2.4 s, then 0.2 s more brings the clock to 2.6 s and the three lines are due. The rows
// with text, a negative number or no value run 5 s without a placement and leave one error.
TEST_F(AdCallHelpers, TheDelayIsRealTimeAndABadValueCallsNothing) {
  struct Row {
    const char* name;
    std::optional<std::string> value;
    float timeScale;
    double before;  // still nothing this long after the call
    double after;   // the placement has run this long after the call; 0: never
  };
  const Row rows[] = {
      {"one second while paused", "1", 0.0f, 0.95, 1.05},
      {"zero is the next frame", "0", 1.0f, 0.0, 1.0 / 60.0},
      {"a decimal with blanks", " 2.5 ", 1.0f, 2.4, 2.6},
      {"not a number", "soon", 1.0f, 5.0, 0.0},
      {"negative", "-1", 1.0f, 5.0, 0.0},
      {"absent", std::nullopt, 1.0f, 5.0, 0.0},
  };
  EveryOrderUnity();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    AdIDs::state.AdDelayValue = row.value;
    // A time scale of 0 stops game time, so the first row passes only if the wait counts real
    // seconds.
    engine::Time::SetTimeScale(row.timeScale);
    log->Clear();
    AdLoadWarning::Instance()->CallAdWarning(AdType::GP);
    // Checked before any time runs: even a delay of zero must not call the placement from inside
    // CallAdWarning.
    EXPECT_EQ(LogCount(kUnityLine), 0);
    RunFor(row.before);
    EXPECT_EQ(LogCount(kUnityLine), 0);
    if (row.after > 0) {
      // Only the remainder is run, because the row's times are both measured from the call.
      RunFor(row.after - row.before);
      EXPECT_EQ(LogCount(kUnityLine), 3);
      EXPECT_TRUE(Errors().empty());
    } else {
      EXPECT_EQ(Errors().size(), 1u);
    }
    // The time scale is global, so it goes back to 1 before the next row or test uses it.
    engine::Time::SetTimeScale(1.0f);
  }
}

// The calls come at 0 s and 0.5 s, so their placements are due at about 1 s and 1.5 s, and both
// have run by 1.7 s. The overlay is still up then, 1.2 s after the second call, and gone by 2.2 s,
// so its hiding is timed from the latest call.
TEST_F(AdCallHelpers, TwoWarningsWithinTheDelayCallTwoPlacementsAndTheOverlayHidesItself) {
  EveryOrderUnity();
  AdLoadWarning* overlay = AdLoadWarning::Instance();
  overlay->CallAdWarning(AdType::SELECTION);
  RunFor(0.5);
  overlay->CallAdWarning(AdType::GP);
  RunFor(1.2);
  EXPECT_EQ(LogCount(kUnityLine), 6);
  EXPECT_TRUE(overlay->gameObject()->activeSelf());  // the second call kept it up
  RunFor(0.5);
  EXPECT_FALSE(overlay->gameObject()->activeSelf());
  // The overlay is only deactivated, not destroyed, so the same instance can serve the next
  // warning.
  EXPECT_EQ(AdLoadWarning::Instance(), overlay);
  EXPECT_EQ(LogCount("Null"), 1);
}

// A scene whose resources lack the overlay template: the screen's ask gives up with the fixed
// line, and the screen goes on.
TEST_F(AdCallHelpers, WithoutTheOverlayTemplateAScreensAskIsAdsNotInitialized) {
  EveryOrderUnity();
  // The scenes folder stands in for a template folder without the overlay.
  engine::Templates::SetFolder((kAssets / "scenes").string());
  menus::CallAdWarning(AdType::GP);
  RunFor(1.5);
  EXPECT_EQ(LogCount(kUnityLine), 0);
  const std::vector<std::string> errors = Errors();
  // Stops the test here when the list is empty, since back() on an empty vector is undefined. Only
  // the last error is compared, as others may come before it.
  ASSERT_FALSE(errors.empty());
  EXPECT_EQ(errors.back(), "Ads Not Initialized");
}

// Covers the two moments at which the caller can be missing: before the call, which gives the
// error at once without any wait, and during the wait, where the pending call must end with its
// object.
TEST_F(AdCallHelpers, WithoutARegisteredCallerOrManagerTheCallIsAdsNotInitialized) {
  EveryOrderUnity();
  AdCallingHelper::state.AdCallingHelper_ins = nullptr;
  AdCalling::showAd(AdType::GP);
  EXPECT_EQ(Errors(), (std::vector<std::string>{"Ads Not Initialized"}));
  // The caller's object goes during the wait: no placement.
  AdCallingHelper::state.AdCallingHelper_ins = helper;
  AdCalling::showAd(AdType::GP);
  engine::Object::Destroy(adManager);
  // Two seconds is well past the one-second delay, so a call that had outlived its object would
  // have logged by now.
  RunFor(2);
  EXPECT_EQ(LogCount(kUnityLine), 0);
}

// The first half has no big banner, and the call must still clear the flag without an error. The
// second half loads and shows one, so the hide must also reach the network's journal.
TEST_F(AdCallHelpers, HideBigBannerClearsThePanelFlagAndHidesABigBannerThatExists) {
  AdCallingHelper::state.PanelActivate = true;
  helper->HideBigBanner();
  EXPECT_FALSE(AdCallingHelper::state.PanelActivate);
  EXPECT_TRUE(Errors().empty());

  Profile(R"({"admob": {"latency": 0.1}})");
  admob->request_Big_banner("big");
  RunFor(0.5);
  ASSERT_TRUE(AdsManagerMainMenu::state.big_bannerView);
  admob->show_Big_banner();
  AdCallingHelper::state.PanelActivate = true;
  helper->HideBigBanner();
  EXPECT_FALSE(AdCallingHelper::state.PanelActivate);
  EXPECT_FALSE(AdJournal::Of(Network::AdMob, Format::Banner, "hide").empty());
}

// The rows fix the edges of the rule: a name without slashes comes back whole, dots or not; a link
// gives its last path segment, without the ".png" ending; a link with no dot anywhere comes back
// unchanged.
TEST(AdsStartProductName, TakesThePackageNameOutOfAPromotionLink) {
  const std::pair<const char*, const char*> rows[] = {
      {"abc", "abc"},
      {"com.maker.game", "com.maker.game"},
      {"http://127.0.0.1/icons/com.maker.game.png", "com.maker.game"},
      {"http://host/a/b", "http://host/a/b"},
      {"http://host.example/a/b", "b"},
  };
  for (const auto& [link, name] : rows) EXPECT_EQ(AdsStart::GetProductName(link), name) << link;
}

class AdsStartPanel : public ManagerTest {
 protected:
  void SetUp() override {
    ManagerTest::SetUp();
    // The game's build list beside the executable, whose later scenes the build generates.
    engine::SceneManager::SetBuildList(
        engine::BuildList::Load((kBuiltAssets / "build_list.json").string()));
    engine::Templates::SetFolder((kBuiltAssets / "templates").string());
    StartAdapters(kNothingFills);
    // These values are set before the scene loads, because the panel already shows the product
    // name when the first test reads it.
    AGameUtils::state.PRODUCT_NAME = "Robocity";
    AGameUtils::state.MORE_APPS_DN = "Maker Games";
    KestrovaAds::state.UR = "http://127.0.0.1:8080/global.xml";
    engine::SceneManager::LoadScene("AdsStart");
    Frames(2);
  }
  void TearDown() override {
    engine::Templates::ResetClassState();
    ManagerTest::TearDown();
  }
  // Takes the button's short name, so "Movie" finds "Canvas/MovieButton". A failed assertion
  // leaves only this function; the calling test goes on.
  static void Press(const std::string& button) {
    auto* object = engine::GameObject::Find("Canvas/" + button + "Button");
    ASSERT_NE(object, nullptr) << button;
    ASSERT_TRUE(object->GetComponent<engine::Button>()->Click()) << button;
  }
  static std::string MainText() {
    return engine::GameObject::Find("Canvas/MainText")->GetComponent<engine::Text>()->text;
  }
};

TEST_F(AdsStartPanel, ItsButtonsShowTheConfigurationAndOpenTheStorePages) {
  EXPECT_EQ(MainText(), "Robocity");
  EXPECT_FALSE(AdsStart::state.onetime);
  EXPECT_EQ(EventCount("Level Fail"), 1);
  struct Row {
    const char* button;
    std::string text;
    const char* url;  // "" when none opens
  };
  // The order of the rows matters: Banner changes nothing, so it expects the text that SiteUrl
  // left behind.
  const Row rows[] = {
      {"Bundle", engine::Application::identifier(), ""},
      {"Domain", "Maker Games", "https://play.google.com/store/apps/developer?id=Maker Games"},
      {"SiteUrl", "http://127.0.0.1:8080/global.xml", ""},
      {"Banner", "http://127.0.0.1:8080/global.xml", ""},  // does nothing
  };
  for (const Row& row : rows) {
    // Opened pages pile up over the rows, so each press is judged by how much the list grew.
    const std::size_t opened = engine::Application::openedURLs().size();
    Press(row.button);
    EXPECT_EQ(MainText(), row.text) << row.button;
    if (*row.url) {
      ASSERT_EQ(engine::Application::openedURLs().size(), opened + 1) << row.button;
      EXPECT_EQ(engine::Application::openedURLs().back(), row.url);
    } else {
      EXPECT_EQ(engine::Application::openedURLs().size(), opened) << row.button;
    }
  }
}

// The scene index is read before the press to work out where it should lead. In a list of 5
// scenes, index 3 leads to 4, while index 4 stays at 4 and leaves one error.
TEST_F(AdsStartPanel, TheMovieButtonAsksForTheSampleMovieAndNextSceneLoadsTheFollowingIndex) {
  engine::MoviePlayer::ClearRequests();
  Press("Movie");
  ASSERT_EQ(engine::MoviePlayer::Requests().size(), 1u);
  EXPECT_EQ(engine::MoviePlayer::Requests()[0].path, "loading.mp4");
  const int index = engine::SceneManager::GetActiveScene().buildIndex();
  Press("NextScene");
  Frames(2);
  // Past the end of the build list the panel stays, with an error line.
  const bool last = index + 1 >= engine::SceneManager::sceneCountInBuildSettings();
  EXPECT_EQ(engine::SceneManager::GetActiveScene().buildIndex(), last ? index : index + 1);
  EXPECT_EQ(Errors().size(), last ? 1u : 0u);
}

}  // namespace
}  // namespace mediationtest
