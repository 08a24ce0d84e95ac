// The generated game scene as a player meets it: the level's line, targets and clock from the
// scene's table of games, the frozen start panel and its button, pause and restart through the
// scene's own buttons, and the same scene in free mode without clock or targets.
#include <gtest/gtest.h>

#include "engine/io/player_prefs.hpp"
#include "engine/ui/text.hpp"
#include "gameplay/flow/objective_handler.hpp"
#include "menus/global_scripts.hpp"
#include "tests/gameplay/gameplay_fixture.hpp"

namespace {

using engine::PlayerPrefs;
using engine::Time;

class GameplayScene : public gameplaytest::GameplayTest {
 protected:
  static std::string TextOf(const std::string& path) {
    auto* object = Find(path);
    return object != nullptr ? object->GetComponent<engine::Text>()->text : "";
  }
};

TEST_F(GameplayScene, LevelTwoShowsItsTableRowAndPlaysFromTheStartPanel) {
  PlayerPrefs::SetInt("LevelSelection", 1);
  GlobalScripts::state.modeSelection = true;
  GlobalScripts::state.CurrLevelIndex = 1;
  Load("Gameplay");
  EXPECT_EQ(TextOf("Canvas/Counters/Cars"), "Cars 0/1");
  EXPECT_EQ(TextOf("Canvas/Counters/AiRobots"), "AiRobots 0/3");
  EXPECT_EQ(TextOf("Canvas/Counters/PoliceMen"), "PoliceMen 0/2");
  EXPECT_NE(TextOf("Canvas/MissionStatement").find("Level 2"), std::string::npos);
  EXPECT_EQ(TextOf("Canvas/Clock"), "03:14");  // 3:15 less the first frames
  RealSeconds(0.6);
  EXPECT_EQ(Time::timeScale(), 0.0f);
  EXPECT_FALSE(Active("Canvas/PauseBtn"));  // nothing to pause before play
  ASSERT_TRUE(Active("Canvas/PlayButton"));
  ASSERT_TRUE(Click("Canvas/PlayButton"));
  Frames(1);
  EXPECT_FALSE(Active("Canvas/PlayButton"));
  EXPECT_EQ(Time::timeScale(), 1.0f);

  ASSERT_TRUE(Click("Canvas/PauseBtn"));
  EXPECT_TRUE(Active("Canvas/PausedPanel"));
  EXPECT_TRUE(Active("Canvas/PausedPanel/NativeAdArea"));
  ASSERT_TRUE(Click("Canvas/PausedPanel/RestartButton"));
  Frames(3);
  EXPECT_EQ(Scene(), "Gameplay");
  EXPECT_FALSE(Active("Canvas/PausedPanel"));
  EXPECT_FALSE(Active("Canvas/PlayButton"));  // settling again
}

TEST_F(GameplayScene, FreeModeHasNoClockNoTargetsAndItsOwnLine) {
  PlayerPrefs::SetInt("FreeMode", 1);
  GlobalScripts::state.modeSelection = false;
  Load("Gameplay");
  EXPECT_FALSE(Active("Canvas/Clock"));
  EXPECT_FALSE(Active("ObjectiveHandler"));
  EXPECT_EQ(gameplay::LiveObjectives(), nullptr);
  EXPECT_EQ(TextOf("Canvas/MissionStatement"), gameplay::GameDialogs::kFreeModeStatement);
  RealSeconds(0.6);
  ASSERT_TRUE(Click("Canvas/PlayButton"));
  RunFor(200.0);  // past every level's limit: free mode is not timed
  EXPECT_FALSE(gameplay::GameDialogs::state.isGameOver);
  EXPECT_EQ(TextOf("Canvas/EnemyCounter"), "Total Enemy 0 / 0");
}

TEST_F(GameplayScene, AMissionShowsItsOwnLineTargetsAndClock) {
  GlobalScripts::state.modeSelection = true;
  GlobalScripts::state.CurrLevelIndex = 0;
  Load("The City 1");
  ASSERT_NE(gameplay::LiveObjectives(), nullptr);
  const gameplay::AssociatedCount targets = gameplay::LiveObjectives()->Targets();
  EXPECT_EQ(TextOf("Canvas/Counters/Cars"), "Cars 0/" + std::to_string(targets.carCount));
  EXPECT_GT(targets.carCount + targets.robotAiCount + targets.policeAiCount, 0);
  EXPECT_NE(TextOf("Canvas/MissionStatement").find("Mission 1"), std::string::npos);
  EXPECT_TRUE(Active("Canvas/Clock"));
}

}  // namespace
