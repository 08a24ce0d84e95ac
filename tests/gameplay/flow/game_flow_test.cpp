// The game flow on the virtual clock: the frozen start panel, pause and resume, one success 4 s
// after the last target with the level unlock, the failure dialog, leaving a game, and the
// free-mode commercial breaks with their countdown and the rating prompt.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/data/scene_manager.hpp"
#include "engine/io/player_prefs.hpp"
#include "engine/platform/application.hpp"
#include "mediation/ad_load_warning.hpp"
#include "menus/global_scripts.hpp"
#include "tests/gameplay/gameplay_fixture.hpp"

namespace {

using engine::PlayerPrefs;
using engine::Time;
using gameplaytest::GameplayTest;

// Runs the game manager and its dialogs on a virtual clock and follows a game from the start panel
// through pause, success, failure, leaving and the free-mode breaks. Panels, ads, sounds and
// analytics events are read back after each step, the last two by counting entries in their
// records. Game time stands still behind the start panel and the result dialogs, so tests pass
// real seconds there, or set the time scale back to 1 before they wait in game time. Preferences
// and global counters carry the mode and progress between objects, and tests write them before the
// flow is made when the start must see them.
int Count(const std::vector<std::string>& names, const std::string& name) {
  return static_cast<int>(std::count(names.begin(), names.end(), name));
}

class GameFlow : public GameplayTest {
 protected:
  void SetUp() override {
    GameplayTest::SetUp();
    PlayerPrefs::SetInt("LevelSelection", 1);
    // Only the first level is open unless a test says otherwise.
    PlayerPrefs::SetInt("LevelOpen", 1);
  }
  // Through the start panel into play.
  void Play() {
    MakeFlow();
    RealSeconds(0.6);
    // A failed assertion here leaves only this helper, not the test that called it.
    ASSERT_TRUE(manager->PlayButton->activeSelf());
    manager->StartGame();
    Frames(1);
  }
  [[nodiscard]] int Heard(const std::string& clip) const {
    int n = 0;
    for (const auto& sound : engine::AudioSource::Played()) n += sound.clip == clip ? 1 : 0;
    return n;
  }
};

TEST_F(GameFlow, SettlesAtFullSpeedThenWaitsFrozenAtTheStartPanel) {
  MakeFlow();
  Frames(1);
  // The scene runs at full speed for its first moments; the freeze comes within the 0.6 s that
  // follow.
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_FALSE(music->isPlaying());  // the camera's music stops when the scene starts
  EXPECT_FALSE(manager->PlayButton->activeSelf());
  EXPECT_EQ(dialogs->MissionStatement->text, "Level one line");
  RealSeconds(0.6);
  EXPECT_EQ(Time::timeScale(), 0.0f);
  EXPECT_TRUE(manager->PlayButton->activeSelf());
  const double frozenAt = Time::time();
  // Three real seconds pass, and the game clock must not move at all.
  RealSeconds(3.0);
  EXPECT_EQ(Time::time(), frozenAt);

  // Hidden by hand, so that finding it shown below proves StartGame did it.
  dialogs->PauseBtn->SetActive(false);
  manager->StartGame();
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_TRUE(manager->GamePlayed);
  EXPECT_TRUE(dialogs->PauseBtn->activeSelf());
  EXPECT_TRUE(dialogs->mobileControls->activeSelf());
}

TEST_F(GameFlow, PauseFreezesWithTheSelectionAdAndResumeLeavesControlsHidden) {
  Play();
  manager->OnTapPause();
  EXPECT_EQ(Time::timeScale(), 0.0f);
  EXPECT_TRUE(dialogs->pausedPanel->activeSelf());
  EXPECT_FALSE(dialogs->PauseBtn->activeSelf());
  EXPECT_FALSE(dialogs->mobileControls->activeSelf());
  EXPECT_FALSE(manager->Controls->activeSelf());
  ASSERT_TRUE(AdLoadWarning::state._instance);
  EXPECT_EQ(AdLoadWarning::state._instance->LoadType, AdLoadWarning::AdType::SELECTION);
  EXPECT_EQ(Heard("click"), 1);

  manager->OnTapResume();
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_FALSE(dialogs->pausedPanel->activeSelf());
  EXPECT_TRUE(dialogs->PauseBtn->activeSelf());
  EXPECT_TRUE(dialogs->mobileControls->activeSelf());
  // The resume brings the mobile controls back, but this second layer stays hidden because it was
  // not showing before the pause.
  EXPECT_FALSE(manager->Controls->activeSelf());
  const auto events = LevelEvents();
  EXPECT_EQ(Count(events, "level_started_OnTapPause_0"), 1);
  EXPECT_EQ(Count(events, "level_started_OnTapResume_0"), 1);
}

// Whichever body is out when the game is paused (robot, car or dragon) has its own controls back
// at the resume, and no other body's; none of them shows over the pause panel.
TEST_F(GameFlow, PauseAndResumeKeepTheControlsOfTheBodyThatIsOut) {
  Play();
  engine::GameObject* dragonControls = Panel("DragonControls");
  const std::vector<engine::GameObject*> layers = {dialogs->mobileControls.Get(),
                                                   manager->Controls.Get(), dragonControls};
  // The flow must know every layer before the pause, since these are the ones it hides and later
  // restores.
  for (engine::GameObject* layer : layers) dialogs->bodyControls.emplace_back(layer);
  for (engine::GameObject* out : layers) {
    SCOPED_TRACE(out->name());
    // Exactly one layer shows in each pass, whatever the pass before left behind.
    for (engine::GameObject* layer : layers) layer->SetActive(layer == out);
    manager->OnTapPause();
    for (engine::GameObject* layer : layers) EXPECT_FALSE(layer->activeSelf()) << layer->name();
    manager->OnTapResume();
    // A frame runs before the check, so a layer switched on late would be caught as well.
    Frames(1);
    for (engine::GameObject* layer : layers) {
      EXPECT_EQ(layer->activeSelf(), layer == out) << layer->name();
    }
  }
}

// Rows: unlocked levels before, level played, level mode, unlocked levels after.
struct UnlockCase {
  const char* name;
  int openBefore;
  int levelIndex;
  // 1 plays from the level list, 0 plays a mission.
  int levelSelection;
  int openAfter;
};

class SuccessUnlock : public GameFlow, public ::testing::WithParamInterface<UnlockCase> {};

TEST_P(SuccessUnlock, ComesOnceFourSecondsAfterTheFirstCallAndOpensOnlyTheNextLevel) {
  const UnlockCase& row = GetParam();
  // These replace the values the fixture wrote, before Play builds the flow.
  PlayerPrefs::SetInt("LevelOpen", row.openBefore);
  PlayerPrefs::SetInt("LevelSelection", row.levelSelection);
  GlobalScripts::state.CurrLevelIndex = row.levelIndex;
  Play();
  manager->OnSuccessBefore();
  // The first call starts the four seconds and the second, at 1.0 s, must not restart them.
  // Nothing shows at 3.9 s and the panel is up at 4.1 s; a restart would have moved it to 5.0 s.
  RunFor(1.0);
  manager->OnSuccessBefore();  // a later destruction while every target stays met
  RunFor(2.9);
  EXPECT_FALSE(dialogs->successPanel->activeSelf());
  RunFor(0.2);
  EXPECT_TRUE(dialogs->successPanel->activeSelf());
  EXPECT_TRUE(gameplay::GameDialogs::state.isGameOver);
  EXPECT_EQ(Time::timeScale(), 0.0f);
  EXPECT_FALSE(dialogs->PauseBtn->activeSelf());
  EXPECT_EQ(AdLoadWarning::state._instance->LoadType, AdLoadWarning::AdType::GP);
  manager->OnSuccessBefore();
  manager->OnSuccess();
  // The dialog froze the clock. It has to run again, or a wrongly scheduled second success could
  // not come due in the next 5 s.
  Time::SetTimeScale(1.0f);
  RunFor(5.0);
  // The next level opens only when the one played was the highest open: index 2 with 3 open gives
  // 4, while index 0 with 5 open stays at 5.
  EXPECT_EQ(PlayerPrefs::GetInt("LevelOpen"), row.openAfter);
  // Four calls in all, yet one sound and one event.
  EXPECT_EQ(Heard("success"), 1);
  EXPECT_EQ(Count(LevelEvents(), "level_completed_OnTapPause_" + std::to_string(row.levelIndex)),
            1);
}

INSTANTIATE_TEST_SUITE_P(Levels, SuccessUnlock,
                         ::testing::Values(UnlockCase{"HighestUnlockedOpensTheNext", 1, 0, 1, 2},
                                           UnlockCase{"AnEarlierLevelChangesNothing", 5, 0, 1, 5},
                                           UnlockCase{"TheLastOfThreeOpensTheFourth", 3, 2, 1, 4},
                                           UnlockCase{"AMissionLeavesTheLevelListAlone", 1, 0, 0,
                                                      1}),
                         [](const auto& info) { return std::string(info.param.name); });

// A won mission opens the next mission as a won level opens the next level: only when it was the
// highest open one, and never the level list.
TEST_F(GameFlow, AWonMissionOpensTheNextMission) {
  struct Row {
    int openBefore, missionIndex, openAfter;
  };
  // Missions 1 of 1, 1 of 3 and 3 of 3: the middle row replays an earlier mission and opens
  // nothing.
  for (const Row& row : {Row{1, 0, 2}, Row{3, 0, 3}, Row{3, 2, 4}}) {
    SCOPED_TRACE(row.missionIndex);
    PlayerPrefs::SetInt("Tank1", row.openBefore);
    PlayerPrefs::SetInt("LevelSelection", 0);
    GlobalScripts::state.CurrLevelIndex = row.missionIndex;
    Play();
    // Called directly, so there is no four-second delay to wait for.
    manager->OnSuccess();
    EXPECT_EQ(PlayerPrefs::GetInt("Tank1"), row.openAfter);
    EXPECT_EQ(PlayerPrefs::GetInt("LevelOpen"), 1);
    // Play makes a new manager and new dialogs on each pass, so the old ones go at once.
    engine::Object::DestroyImmediate(manager->gameObject());
    engine::Object::DestroyImmediate(dialogs->gameObject());
  }
}

TEST_F(GameFlow, TheFirstResultStands) {
  // A failure during the success delay (the player's car explodes after the last target).
  Play();
  manager->OnSuccessBefore();
  // The failure is due at 2 s and the success at 4 s, so the failure arrives first.
  manager->OnFailAfter(2.0f);
  RunFor(2.1);
  EXPECT_TRUE(dialogs->failedPanel->activeSelf());
  // The failure dialog stopped the clock. Running it again takes the game to 5.1 s, past the
  // moment the success was due.
  Time::SetTimeScale(1.0f);
  RunFor(3.0);
  EXPECT_FALSE(dialogs->successPanel->activeSelf());
  EXPECT_EQ(PlayerPrefs::GetInt("LevelOpen"), 1);

  // A failure after the success dialog only reports "Game Over" and silences the camera.
  dialogs->failedPanel->SetActive(false);
  // With the called flag cleared, the success dialog can be shown although a failure came first.
  dialogs->diaCalled = false;
  manager->OnSuccess();
  ASSERT_TRUE(dialogs->successPanel->activeSelf());
  // Started again so that the silence after OnFail has something to end.
  music->Play();
  manager->OnFail();
  EXPECT_FALSE(dialogs->failedPanel->activeSelf());
  EXPECT_FALSE(music->isPlaying());
  // Still the one sound from the first failure; the late one adds neither sound nor event.
  EXPECT_EQ(Heard("failure"), 1);
  EXPECT_EQ(Count(LevelEvents(), "level_failed_OnTapPause_0"), 1);
}

TEST_F(GameFlow, FailureShowsTheDialogFrozenWithTheGamePlayAd) {
  Play();
  manager->OnFailAfter(5.0f);
  RunFor(4.9);
  EXPECT_FALSE(dialogs->failedPanel->activeSelf());
  RunFor(0.2);
  EXPECT_TRUE(dialogs->failedPanel->activeSelf());
  EXPECT_EQ(Time::timeScale(), 0.0f);
  EXPECT_FALSE(dialogs->PauseBtn->activeSelf());
  EXPECT_FALSE(dialogs->mobileControls->activeSelf());
  EXPECT_EQ(AdLoadWarning::state._instance->LoadType, AdLoadWarning::AdType::GP);
  EXPECT_EQ(Count(LevelEvents(), "level_failed_OnTapPause_0"), 1);
}

TEST_F(GameFlow, TheTimeUpDialogLooksLikeTheFailure) {
  Play();
  dialogs->Dia_TimesUp();
  EXPECT_TRUE(dialogs->failedPanel->activeSelf());
  EXPECT_EQ(Time::timeScale(), 0.0f);
  EXPECT_FALSE(dialogs->PauseBtn->activeSelf());
  EXPECT_EQ(AdLoadWarning::state._instance->LoadType, AdLoadWarning::AdType::GP);
  // Running out of time is reported under the same event as any other failure.
  EXPECT_EQ(Count(LevelEvents(), "level_failed_OnTapPause_0"), 1);
  // The alternative resume button brings play and the camera's music back.
  dialogs->Btn_Resume();
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_TRUE(dialogs->PauseBtn->activeSelf());
  EXPECT_TRUE(music->isPlaying());
}

TEST_F(GameFlow, LeavingPicksTheSceneAndRestoresTheClock) {
  // A named scene is loaded first, so the restart has a scene to come back to.
  Load("MainMenu");
  Play();
  // Turns false when the old manager goes with its scene, which proves a fresh load and not a
  // reset in place.
  engine::Ref<gameplay::GameManager> before = manager;
  manager->OnTapPause();
  manager->OnTapRestart();
  Frames(3);
  // The scene the game was in, loaded afresh by its name.
  EXPECT_EQ(Scene(), "MainMenu");
  EXPECT_FALSE(before);
  // The pause had set this to 0, and the new scene must not start frozen.
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_EQ(Count(LevelEvents(), "level_started_OnTapRestart_0"), 1);

  Play();
  // Switched on so that the 0 found after leaving is a real change.
  PlayerPrefs::SetInt("FreeMode", 1);
  manager->OnTapPause();
  manager->OnTapMain();
  Frames(2);
  EXPECT_EQ(engine::SceneManager::GetActiveScene().buildIndex(), 4);
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_EQ(PlayerPrefs::GetInt("FreeMode"), 0);
  EXPECT_EQ(PlayerPrefs::GetInt("LevelSelection"), 0);

  Play();
  manager->OnSuccess();
  manager->OnTapNext();
  Frames(2);
  EXPECT_EQ(engine::SceneManager::GetActiveScene().buildIndex(), 6);
  EXPECT_EQ(Time::timeScale(), 1.0f);
}

class FreeModeBreaks : public GameplayTest {
 protected:
  void SetUp() override {
    GameplayTest::SetUp();
    // The mode is chosen before the flow is made.
    PlayerPrefs::SetInt("FreeMode", 1);
    MakeFlow();
    // Thirty seconds of game time between breaks, short enough to run through in a test.
    manager->TimeDelay = 30.0f;
    RealSeconds(0.6);
    manager->StartGame();
  }
  // Plays until the next break decision, then closes what it showed.
  void NextBreak() {
    while (!manager->CAdd->activeSelf() && !manager->Rate->activeSelf()) Frames(1);
  }
};

TEST_F(FreeModeBreaks, CountdownThenBreakEveryIntervalWithTheRatingPromptAtTheFourth) {
  // The countdown takes the last five seconds of the thirty, so it appears between 24.9 and 25.1 s
  // of play.
  RunFor(24.9);
  EXPECT_FALSE(manager->TimerParent->activeSelf());
  RunFor(0.2);
  EXPECT_TRUE(manager->TimerParent->activeSelf());
  std::vector<std::string> digits;
  while (!manager->CAdd->activeSelf()) {
    Frames(1);
    const std::string& shown = manager->TimerTxt->text;
    // The same digit stays up for many frames; only a change is recorded, so each digit appears
    // once in the list.
    if (!shown.empty() && (digits.empty() || digits.back() != shown)) digits.push_back(shown);
  }
  EXPECT_NEAR(Time::time() - manager->TimeDelay, 0.5 + 0.0, 0.1);  // 30 s of play after 0.5 s
  EXPECT_EQ(digits, (std::vector<std::string>{"4", "3", "2", "1"}));
  EXPECT_EQ(Time::timeScale(), 0.0f);
  EXPECT_FALSE(dialogs->PauseBtn->activeSelf());
  EXPECT_FALSE(manager->Controls->activeSelf());
  EXPECT_EQ(PlayerPrefs::GetInt("Break"), 1);
  // Back at its starting value, ready for the next countdown.
  EXPECT_EQ(manager->TimerInt, 5);

  // The break's ad and event come 0.5 s of game time after it, so once the panel is closed.
  manager->closeCAdds();
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_TRUE(dialogs->PauseBtn->activeSelf());
  RunFor(0.6);
  EXPECT_EQ(Count(sdk::analytics::AnalyticsJournal::EventNames("events"), "Commercial break"), 1);

  for (int decision = 2; decision <= 3; ++decision) {
    NextBreak();
    EXPECT_TRUE(manager->CAdd->activeSelf());
    // Each break has to be closed before the next wait: NextBreak returns at once while a panel is
    // showing, and the clock is stopped until then.
    manager->closeCAdds();
  }
  NextBreak();
  EXPECT_TRUE(manager->Rate->activeSelf());
  EXPECT_FALSE(manager->CAdd->activeSelf());
  EXPECT_EQ(PlayerPrefs::GetInt("Break"), 4);
  // Seeing the prompt counts as 1; accepting it below raises the value to 5.
  EXPECT_EQ(PlayerPrefs::GetInt("Rate Seen"), 1);
  manager->OnRate();
  EXPECT_EQ(PlayerPrefs::GetInt("Rate Seen"), 5);
  ASSERT_FALSE(engine::Application::openedURLs().empty());
  EXPECT_NE(engine::Application::openedURLs().back().find("details?id="), std::string::npos);
  EXPECT_FALSE(manager->Rate->activeSelf());
  EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(FreeModeBreaks, LaterShowsTheBreakAndRatingOnceMeansNeverAgain) {
  // Three breaks already taken, so the next one is the fourth and brings the prompt.
  PlayerPrefs::SetInt("Break", 3);
  NextBreak();
  ASSERT_TRUE(manager->Rate->activeSelf());
  manager->OnLater();
  // Putting the rating off does not skip the break, which takes the prompt's place.
  EXPECT_TRUE(manager->CAdd->activeSelf());
  EXPECT_FALSE(manager->Rate->activeSelf());
  manager->closeCAdds();

  PlayerPrefs::SetInt("Break", 8);
  // The value OnRate leaves behind once the player has gone to rate.
  PlayerPrefs::SetInt("Rate Seen", 5);
  NextBreak();
  EXPECT_TRUE(manager->CAdd->activeSelf());
  EXPECT_FALSE(manager->Rate->activeSelf());
}

TEST_F(FreeModeBreaks, KillCounterShowsThisGamesKills) {
  // Set after the fixture has started the game, because the start of a game clears the counter.
  GlobalScripts::state.enemycount = 3;
  Frames(1);
  EXPECT_EQ(manager->enemycounter->text, "Total Enemy 3 / 0");
}

TEST_F(GameFlow, LevelModeHasNoBreaksAndFreshCounters) {
  GlobalScripts::state.enemycount = 7;
  // Both are left dirty on purpose, as if by an earlier game.
  GlobalScripts::state.enemydead = true;
  Play();
  EXPECT_EQ(GlobalScripts::state.enemycount, 0);
  EXPECT_FALSE(GlobalScripts::state.enemydead);
  manager->TimeDelay = 10.0f;
  // Three times the interval, long enough for a countdown and a break if level mode had them.
  RunFor(30.0);
  EXPECT_FALSE(manager->CAdd->activeSelf());
  EXPECT_FALSE(manager->TimerParent->activeSelf());
  EXPECT_EQ(manager->enemycounter->text, "");
  EXPECT_EQ(PlayerPrefs::GetInt("Break"), 0);
}

}  // namespace
