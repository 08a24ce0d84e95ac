// The menu screens as the game's scenes hold them: unlock limits of the level and mission lists,
// the mode and level choices with their settings, analytics and delayed start, the main menu's
// dialogs and the pre-game scene.
#include <string>

#include "engine/input/input.hpp"
#include "engine/platform/application.hpp"
#include "engine/ui/text.hpp"
#include "menus/global_scripts.hpp"
#include "menus_fixture.hpp"

namespace {

using engine::PlayerPrefs;
using menustest::MenusTest;

using MenuScreens = MenusTest;

struct UnlockCase {
  const char* name;
  bool stored;
  int value;
  int expected;
};

// The stored count is clamped when the list is created, and exactly that many buttons open.
TEST_F(MenuScreens, LevelListKeepsItsUnlockCountWithinOneToNine) {
  const UnlockCase cases[] = {
      {"fresh install", false, 0, 1}, {"zero", true, 0, 1}, {"negative", true, -4, 1},
      {"some", true, 4, 4},           {"all", true, 9, 9},  {"too many", true, 12, 9}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.stored) {
      PlayerPrefs::SetInt("LevelOpen", c.value);
    } else {
      PlayerPrefs::DeleteKey("LevelOpen");
    }
    Load("level selection_223");
    EXPECT_EQ(PlayerPrefs::GetInt("LevelOpen"), c.expected);
    for (int level = 1; level <= 9; ++level) {
      const std::string button = "Canvas/Scroll/Level" + std::to_string(level);
      const bool open = level <= c.expected;
      EXPECT_EQ(Interactable(button), open) << button;
      EXPECT_EQ(Active(button + "/Lock"), !open) << button;
    }
  }
}

// Six mission buttons, but the count stops at five: the sixth mission never opens.
TEST_F(MenuScreens, MissionListOpensAtMostFiveOfItsSixMissions) {
  const UnlockCase cases[] = {{"fresh install", false, 0, 1},
                              {"negative", true, -1, 1},
                              {"three", true, 3, 3},
                              {"six", true, 6, 5},
                              {"too many", true, 40, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.stored) {
      PlayerPrefs::SetInt("Tank1", c.value);
    } else {
      PlayerPrefs::DeleteKey("Tank1");
    }
    Load("mission selection");
    EXPECT_EQ(PlayerPrefs::GetInt("Tank1"), c.expected);
    for (int mission = 1; mission <= 6; ++mission) {
      const std::string button = "Canvas/Mission" + std::to_string(mission);
      EXPECT_EQ(Active(button + "/Lock"), mission > c.expected) << button;
    }
  }
  EXPECT_TRUE(Logged("Open Tanks1 Level: 40"));
}

// Free mode: the settings gameplay reads, the loading panel, and the pre-game scene exactly ten
// seconds of game time after the choice. The main menu and the mode selection reset the mode.
TEST_F(MenuScreens, FreeModeStartsThePreGameSceneTenSecondsAfterTheChoice) {
  Load("MainMenu");
  EXPECT_EQ(PlayerPrefs::GetInt("FreeMode", -1), 0);
  EXPECT_EQ(PlayerPrefs::GetInt("LevelSelection", -1), 0);
  PlayerPrefs::SetInt("FreeMode", 1);
  Load("mode selection_223");
  EXPECT_EQ(PlayerPrefs::GetInt("FreeMode", -1), 0);
  EXPECT_EQ(PlayerPrefs::GetInt("modeSelection", -1), 0);
  GlobalScripts::state.modeSelection = true;

  ASSERT_TRUE(Click("Canvas/FreeModeButton"));
  EXPECT_EQ(PlayerPrefs::GetInt("FreeMode"), 1);
  EXPECT_FALSE(GlobalScripts::state.modeSelection);
  EXPECT_TRUE(Active("Canvas/Loading"));
  EXPECT_NE(Active("Canvas/Loading/Robot"), Active("Canvas/Loading/Dragon"));
  RunFor(9.9);
  EXPECT_EQ(Scene(), "mode selection_223");
  RunFor(0.2);
  EXPECT_EQ(Scene(), "PrewScene");
  EXPECT_EQ(engine::GameObject::Find("Canvas/Title")->GetComponent<engine::Text>()->text,
            "FREE MODE");
  ASSERT_TRUE(Click("Canvas/StartButton"));
  Frames(1);
  EXPECT_EQ(Scene(), "Gameplay");

  Load("MainMenu");
  EXPECT_EQ(PlayerPrefs::GetInt("FreeMode", -1), 0);
  EXPECT_EQ(LevelEvents(), (std::vector<std::string>{"level_started_FreeMod_ModSelection"}));
}

// A level choice reports the level chosen before it, then remembers the new one for gameplay.
TEST_F(MenuScreens, LevelChoiceReportsThePreviousLevelAndLeadsToItsPreGameScene) {
  PlayerPrefs::SetInt("LevelOpen", 3);
  GlobalScripts::state.CurrLevelIndex = 4;
  Load("level selection_223");
  EXPECT_FALSE(Click("Canvas/Scroll/Level4"));  // locked: takes no press
  ASSERT_TRUE(Click("Canvas/Scroll/Level3"));
  EXPECT_EQ(LevelEvents(), (std::vector<std::string>{"level_started_LevelSelection_4"}));
  EXPECT_EQ(GlobalScripts::state.CurrLevelIndex, 2);
  EXPECT_EQ(PlayerPrefs::GetInt("LevelSelection"), 1);
  EXPECT_TRUE(Active("Canvas/Loading"));
  EXPECT_FALSE(Active("Canvas/Scroll"));
  EXPECT_FALSE(Active("Canvas/Buttons"));
  RunFor(10.1);
  ASSERT_EQ(Scene(), "PrewScene");
  EXPECT_EQ(engine::GameObject::Find("Canvas/Title")->GetComponent<engine::Text>()->text,
            "LEVEL 3");
  // The briefing is the game scene's own row for level 3, which the game then asks for.
  EXPECT_EQ(engine::GameObject::Find("Canvas/Details")->GetComponent<engine::Text>()->text,
            "Destroy 2 cars, 2 robots and 4 policemen in 3:30.");
  // Left alone, the pre-game scene goes on by itself.
  RunFor(5.1);
  EXPECT_EQ(Scene(), "Gameplay");
  EXPECT_EQ(
      engine::GameObject::Find("Canvas/Counters/PoliceMen")->GetComponent<engine::Text>()->text,
      "PoliceMen 0/4");
}

// The back buttons walk the build order one screen at a time; missions sit after the levels.
TEST_F(MenuScreens, BackButtonsReturnOneScreen) {
  Load("mission selection");
  ASSERT_TRUE(Click("Canvas/BackButton"));
  Frames(1);
  EXPECT_EQ(Scene(), "level selection_223");
  ASSERT_TRUE(Click("Canvas/Buttons/BackButton"));
  Frames(1);
  EXPECT_EQ(Scene(), "mode selection_223");
  ASSERT_TRUE(Click("Canvas/BackButton"));
  Frames(1);
  EXPECT_EQ(Scene(), "MainMenu");
  ASSERT_TRUE(Click("Canvas/PlayButton"));
  Frames(1);
  EXPECT_EQ(Scene(), "mode selection_223");
  ASSERT_TRUE(Click("Canvas/ChallengeButton"));
  Frames(1);
  EXPECT_EQ(Scene(), "level selection_223");
  EXPECT_TRUE(GlobalScripts::state.modeSelection);
}

// A mission goes straight to the mission scene, ten seconds after the choice.
TEST_F(MenuScreens, MissionChoiceStartsTheMissionScene) {
  PlayerPrefs::SetInt("Tank1", 2);
  Load("mission selection");
  ASSERT_TRUE(Click("Canvas/Mission2"));
  EXPECT_EQ(GlobalScripts::state.CurrLevelIndex, 1);
  EXPECT_TRUE(Active("Canvas/Loading"));
  RunFor(10.1);
  EXPECT_EQ(Scene(), "The City 1");
  ASSERT_TRUE(Click("Canvas/MenuButton"));
  Frames(1);
  EXPECT_EQ(Scene(), "MainMenu");
}

// The exit dialog and the privacy panel each hide the main buttons while they are up; only
// "Yes" quits.
TEST_F(MenuScreens, ExitAsksFirstAndOnlyYesQuits) {
  Load("MainMenu");
  const char* buttons[] = {"Canvas/PlayButton", "Canvas/FeedbackButton", "Canvas/ExitButton",
                           "Canvas/PrivacyButton", "Canvas/RateButton"};
  auto buttonsShown = [&](bool shown) {
    for (const char* button : buttons) EXPECT_EQ(Active(button), shown) << button;
  };
  ASSERT_TRUE(Click("Canvas/ExitButton"));
  EXPECT_TRUE(Active("Canvas/ExitDialog"));
  buttonsShown(false);
  ASSERT_TRUE(Click("Canvas/ExitDialog/NoButton"));
  EXPECT_FALSE(Active("Canvas/ExitDialog"));
  buttonsShown(true);
  EXPECT_FALSE(engine::Application::quitRequested());

  ASSERT_TRUE(Click("Canvas/PrivacyButton"));
  EXPECT_TRUE(Active("Canvas/PrivacyPanel"));
  buttonsShown(false);
  ASSERT_TRUE(Click("Canvas/PrivacyPanel/CrossButton"));
  EXPECT_FALSE(Active("Canvas/PrivacyPanel"));
  buttonsShown(true);

  // Escape is the back key: it asks, and answers "No" when asked.
  engine::Input::PressKey("escape");
  Frames(1);
  engine::Input::ReleaseKey("escape");
  EXPECT_TRUE(Active("Canvas/ExitDialog"));
  Frames(1);
  engine::Input::PressKey("escape");
  Frames(1);
  engine::Input::ReleaseKey("escape");
  EXPECT_FALSE(Active("Canvas/ExitDialog"));
  buttonsShown(true);

  ASSERT_TRUE(Click("Canvas/ExitButton"));
  ASSERT_TRUE(Click("Canvas/ExitDialog/YesButton"));
  EXPECT_TRUE(engine::Application::quitRequested());
  EXPECT_EQ(LevelEvents(), (std::vector<std::string>{
                               "level_started_OnExit_MainMenu", "level_started_OnExit_No",
                               "level_started_OnExit_MainMenu", "level_started_OnExit_No",
                               "level_started_OnExit_MainMenu", "level_started_OnExit_Yes"}));
}

// The store buttons open this game's page and the publisher's.
TEST_F(MenuScreens, StoreButtonsOpenTheGamesAndThePublishersPages) {
  Load("MainMenu");
  ASSERT_TRUE(Click("Canvas/FeedbackButton"));
  ASSERT_TRUE(Click("Canvas/MoreGamesButton"));
  const auto& urls = engine::Application::openedURLs();
  ASSERT_EQ(urls.size(), 2u);
  EXPECT_NE(urls[0].find("details?id="), std::string::npos) << urls[0];
  EXPECT_NE(urls[1].find("pub:"), std::string::npos) << urls[1];
  EXPECT_EQ(sdk::analytics::AnalyticsJournal::EventNames("events"),
            (std::vector<std::string>{"RateUs mainmenu"}));
}

}  // namespace
