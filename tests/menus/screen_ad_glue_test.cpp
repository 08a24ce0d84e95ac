// The screens' ad glue: idle without reachability, the main menu's first arrival told apart from
// later returns, and the cross of a house ad bringing the banner back unless a native panel holds
// the place.
#include "menus/screen_ad_glue.hpp"
#include "engine/core/game_object.hpp"
#include "houseads/full_inster_image_controller.hpp"
#include "houseads/native_ad_area.hpp"
#include "mediation/ads_main_manager_controller.hpp"
#include "menus/my_button.hpp"
#include "menus_fixture.hpp"

namespace {

using menustest::MenusTest;

using ScreenAdGlue = MenusTest;

// Offline, no glue touches the ad layer, and the menus work the same.
TEST_F(ScreenAdGlue, WithoutReachabilityTheGlueDoesNothing) {
  for (const char* scene : {"MainMenu", "mode selection_223", "level selection_223", "Gameplay"}) {
    SCOPED_TRACE(scene);
    Load(scene);
    EXPECT_EQ(AdsMainManagerController::state.crossbtn.count(), 0u);
    EXPECT_TRUE(MainMenuPrefab::state.mainmenufirst);
  }
  EXPECT_FALSE(NativeAdTest::state.native_Start);
  EXPECT_FALSE(Logged("Ads Not Initialized"));
  Load("MainMenu");
  ASSERT_TRUE(Click("Canvas/PlayButton"));
  Frames(1);
  EXPECT_EQ(Scene(), "mode selection_223");
}

// Online, each screen subscribes once to the cross event and drops it when it goes; the first
// main-menu visit, or any game or level screen, clears the first-arrival flag.
TEST_F(ScreenAdGlue, EachScreenListensForTheCrossWhileItIsUp) {
  engine::Application::SetInternetReachability(
      engine::NetworkReachability::ReachableViaLocalAreaNetwork);
  FullInster_ImageController::state.isLoadingScene = true;
  Load("MainMenu");
  EXPECT_EQ(AdsMainManagerController::state.crossbtn.count(), 1u);
  EXPECT_FALSE(MainMenuPrefab::state.mainmenufirst);
  EXPECT_TRUE(NativeAdTest::state.native_Start);
  EXPECT_FALSE(FullInster_ImageController::state.isLoadingScene);
  Load("level selection_223");
  EXPECT_EQ(AdsMainManagerController::state.crossbtn.count(), 1u);
  Load("PrewScene");
  EXPECT_EQ(AdsMainManagerController::state.crossbtn.count(), 0u);

  MainMenuPrefab::state.mainmenufirst = true;
  Load("Gameplay");
  EXPECT_EQ(AdsMainManagerController::state.crossbtn.count(), 1u);
  EXPECT_FALSE(MainMenuPrefab::state.mainmenufirst);
}

// The press-tracking button reports its press and release in the frame after each.
TEST_F(ScreenAdGlue, MyButtonReportsDownAndUpInTheFollowingFrame) {
  auto* object = engine::GameObject::Create("Pedal");
  auto* button = object->AddComponent<MyButton>();
  EXPECT_FALSE(button->GetButtonDown());
  EXPECT_FALSE(button->GetButtonUp());
  button->OnPointerDown();
  EXPECT_TRUE(button->GetButton());
  EXPECT_FALSE(button->GetButtonDown());
  Frames(1);
  EXPECT_TRUE(button->GetButtonDown_());
  Frames(1);
  EXPECT_FALSE(button->GetButtonDown());
  EXPECT_TRUE(button->GetButton_());
  button->OnPointerUp();
  Frames(1);
  EXPECT_FALSE(button->GetButton());
  EXPECT_TRUE(button->GetButtonUp_());
  Frames(1);
  EXPECT_FALSE(button->GetButtonUp());
}

}  // namespace
