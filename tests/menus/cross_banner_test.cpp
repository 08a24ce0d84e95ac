// A house ad closed with its cross over a menu screen: the screen's glue asks for the banner
// again, unless a native panel holds the banner's place; a screen that has gone hears nothing.
#include <filesystem>

#include "engine/core/game_object.hpp"
#include "engine/data/templates.hpp"
#include "mediation/ad_calling_helper.hpp"
#include "menus/screen_ad_glue.hpp"
#include "tests/mediation/manager_fixture.hpp"

namespace {

using CrossOverScreen = mediationtest::ManagerTest;

TEST_F(CrossOverScreen, TheCrossBringsTheBannerBackUnlessANativePanelHoldsItsPlace) {
  engine::Templates::SetFolder(
      (std::filesystem::path(ROBOCITY_SOURCE_DIR) / "assets" / "templates").string());
  StartAdapters("{}");
  adManager->AddComponent<AdCallingHelper>();
  Order(3, "admob,fb");
  auto* screen = engine::GameObject::Create("Screen");
  screen->AddComponent<LevelPlayerPrefab>();
  Frames(1);
  ASSERT_EQ(AdsMainManagerController::state.crossbtn.count(), 1u);
  const char* request = "No Banner Showing Calling Banner";
  const int before = LogCount(request);

  manager->is_nativebanercheck = true;
  AdsMainManagerController::raise_fullinster_crossbtn_Event();
  EXPECT_EQ(LogCount(request), before);

  manager->is_nativebanercheck = false;
  AdsMainManagerController::raise_fullinster_crossbtn_Event();
  EXPECT_EQ(LogCount(request), before + 1);

  engine::Object::Destroy(screen);
  Frames(1);
  EXPECT_EQ(AdsMainManagerController::state.crossbtn.count(), 0u);
  AdsMainManagerController::raise_fullinster_crossbtn_Event();
  EXPECT_EQ(LogCount(request), before + 1);
  EXPECT_TRUE(Errors().empty()) << Errors().front();
  engine::Templates::ResetClassState();
}

}  // namespace
