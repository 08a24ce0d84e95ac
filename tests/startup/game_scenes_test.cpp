/*
 * Loads the scenes generated by the build and checks that they are wired well enough to run. The
 * fixture points the scene manager and the templates at the built assets; each test then loads a
 * scene by index or name, steps frames so its components can run, and inspects objects found by
 * tag or hierarchy path. Preferences, reachability and class state are shared by the whole
 * process, so tests that depend on a value set it before loading.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "engine/animation/animator.hpp"
#include "engine/core/game_object.hpp"
#include "engine/data/build_list.hpp"
#include "engine/data/scene_manager.hpp"
#include "engine/data/templates.hpp"
#include "engine/platform/application.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "kits/traffic/ts_simple_car.hpp"
#include "startup/ads_consent_first_controller.hpp"
#include "startup/kestronelocal.hpp"
#include "startup/privacy_policy_ui_text.hpp"
#include "startup/privacy_text_getter.hpp"
#include "startup_fixture.hpp"

namespace {

using engine::GameObject;
using engine::SceneManager;
using startuptest::kSources;

const std::filesystem::path kBuilt = std::filesystem::path(ROBOCITY_BINARY_DIR) / "app" / "assets";

class GameScenes : public startuptest::StartupTest {
 protected:
  void SetUp() override {
    StartupTest::SetUp();
    // The assets beside the executable: the sources and the scenes the build generates.
    SceneManager::SetBuildList(engine::BuildList::Load((kBuilt / "build_list.json").string()));
    engine::Templates::SetFolder((kBuilt / "templates").string());
  }
};

// The game's build list keeps the order the rest of the game loads scenes by.
TEST_F(GameScenes, EveryBuildSceneLoadsCleanly) {
  // The position in this table is the build index: Splash is 1 and MainMenu is 4, the numbers the
  // tests below load by, so a scene inserted earlier shifts them.
  const char* names[] = {"Consent",
                         "Splash",
                         "GifAd",
                         "PictureAd",
                         "MainMenu",
                         "mode selection_223",
                         "level selection_223",
                         "mission selection",
                         "PrewScene",
                         "Gameplay",
                         "The City 1",
                         "RewardedVideoAdScene",
                         "AdsStart"};
  const int count = static_cast<int>(std::size(names));
  // No ad layer runs here (the splash starts it): offline, the screens' ad glue stays idle.
  engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable);
  // Fatal on a mismatch, so the loop neither asks for an index the build list lacks nor leaves an
  // extra scene untested.
  ASSERT_EQ(SceneManager::sceneCountInBuildSettings(), count);
  for (int index = 0; index < count; ++index) {
    SCOPED_TRACE(names[index]);
    SceneManager::LoadNow(index);
    Frames(3);
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), index);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), names[index]);
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(Errors().empty()) << Errors().front();
  }
  // The template is not a scene, so the loop above does not cover it; only the absence of an
  // exception matters here.
  EXPECT_NO_THROW((void)engine::Templates::Checked("AdManager"));
}

TEST_F(GameScenes, SplashHoldsThePiecesItsControllerDrives) {
  SceneManager::LoadNow(1);
  auto* camera = GameObject::FindWithTag("MainCamera");
  ASSERT_NE(camera, nullptr);
  auto* splash = camera->GetComponent<Kestronelocal>();
  ASSERT_NE(splash, nullptr);
  // The list holds addresses, so the handles are tested in place and must all be of one type. A
  // reference lost in the generated scene shows up as a false handle.
  for (auto* ref :
       {&splash->admanagerprefab, &splash->fbnativemedium, &splash->fbnativesmall,
        &splash->LoadingBar, &splash->GifHandlerObj, &splash->disclamerText, &splash->NativePopup,
        &splash->panelNative, &splash->panelhomead, &splash->fbDisable}) {
    EXPECT_TRUE(*ref);
  }
  EXPECT_TRUE(splash->load_Text && splash->adtext);
  EXPECT_TRUE(splash->LoadingBar->GetComponent<engine::Animator>());

  auto* getter = camera->GetComponent<PrivacyTextGetter>();
  ASSERT_NE(getter, nullptr);
  getter->onloadprivacycontent();
  Frames(3);
  EXPECT_TRUE(GameObject::Find("Canvas/LoadingSplash")->GetComponent<engine::Image>()->sprite);
  EXPECT_FALSE(PrivacyTextGetter::state.privacy_Content.empty());
}

TEST_F(GameScenes, MainMenuShowsThePrivacyPanelWithItsConsentControls) {
  // Consent starts out granted, so the withdrawal below shows as a change from 1 to 0 and the
  // agreement as a change back to 1.
  engine::PlayerPrefs::SetInt("ConsentAd", 1);
  AdsConsentFirstController::state.firstcount = 1;  // the consent scene ran earlier in this process
  engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable);
  SceneManager::LoadNow(4);
  Frames(1);
  // The panels are filled when the player first opens the privacy dialog.
  ASSERT_TRUE(GameObject::Find("Canvas/PrivacyButton")->GetComponent<engine::Button>()->Click());
  Frames(3);
  auto* privacy = GameObject::Find("Canvas/PrivacyPanel");
  ASSERT_NE(privacy, nullptr);
  EXPECT_TRUE(privacy->GetComponent<engine::Image>()->sprite);
  EXPECT_FALSE(GameObject::Find("Canvas/PrivacyPanel/FullText/PrivacyText")
                   ->GetComponent<engine::Text>()
                   ->text.empty());
  // The consent controls are reached through PrivacyPanel, so no separate object of either name
  // may be found directly under Canvas.
  EXPECT_EQ(GameObject::Find("Canvas/WithdrawPanel"), nullptr);
  EXPECT_EQ(GameObject::Find("Canvas/ConsentUntick"), nullptr);

  ASSERT_TRUE(GameObject::Find("Canvas/PrivacyPanel/WithdrawButton")
                  ->GetComponent<engine::Button>()
                  ->Click());
  // The default of -1 tells a stored 0 from a missing key.
  EXPECT_EQ(engine::PlayerPrefs::GetInt("ConsentAd", -1), 0);
  ASSERT_TRUE(
      GameObject::Find("Canvas/PrivacyPanel/AgreeButton")->GetComponent<engine::Button>()->Click());
  EXPECT_EQ(engine::PlayerPrefs::GetInt("ConsentAd"), 1);
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), 4);
}

}  // namespace

namespace {

// The gameplay scenes' traffic fills the streets around the camera with its density of cars,
// each driving on the city's lanes.
TEST_F(GameScenes, TrafficDrivesThroughTheGeneratedCity) {
  for (const char* scene : {"Gameplay", "The City 1"}) {
    SCOPED_TRACE(scene);
    // Offline, the screen's ad glue stays idle.
    engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable);
    SceneManager::LoadNow(scene);
    // At 60 frames per second, the rate the splash tests count with, this gives the cars 5 s to
    // appear and pick up speed.
    Frames(300);
    int driving = 0;
    for (GameObject* car : GameObject::FindGameObjectsWithTag("TrafficCar")) {
      auto* driver = car->GetComponent<kits::TSSimpleCar>();
      // Inactive cars, cars without a driver and cars at a speed of 1.0 or less are left out, so
      // they cannot make up the ten required below.
      if (car->activeInHierarchy() && driver != nullptr && driver->speed() > 1.0f) ++driving;
    }
    EXPECT_GE(driving, 10);
    EXPECT_TRUE(Errors().empty()) << Errors().front();
  }
}

}  // namespace
