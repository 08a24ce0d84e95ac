/*
 * Carries the challenge level list from the unlock counter to the scene change. Awake clamps the
 * stored counter into levelOpen and Update applies it to the buttons every frame. A choice leaves
 * by two routes: the level index in GlobalScripts, and the "LevelSelection" preference, by which
 * PrewScene tells a level from a mission.
 */
#include "menus/level_selection.hpp"

#include <string>

#include "engine/core/registry.hpp"
#include "engine/data/scene_manager.hpp"
#include "engine/input/input.hpp"
#include "engine/io/player_prefs.hpp"
#include "engine/platform/log.hpp"
#include "menus/global_scripts.hpp"
#include "menus/menu_steps.hpp"

ROBOCITY_REGISTER(LevelSelection, t) {
  t.Field("buttonSound", &LevelSelection::buttonSound);
  t.Field("loading", &LevelSelection::loading);
  t.Field("bg", &LevelSelection::bg);
  t.Field("scroll", &LevelSelection::scroll);
  t.Field("btns", &LevelSelection::btns);
  t.Field("levelsContent", &LevelSelection::levelsContent);
  t.Field("robot", &LevelSelection::robot);
  t.Field("dragon", &LevelSelection::dragon);
  t.Field("levelOpen", &LevelSelection::levelOpen);
  t.Method("ChangeScene", &LevelSelection::ChangeScene);
  t.Method("OnLoading", &LevelSelection::OnLoading);
  t.Method("ScreenLoad", &LevelSelection::ScreenLoad);
  t.Method("OnBtnBack", &LevelSelection::OnBtnBack);
}

void LevelSelection::Awake() {
  // Cleared on entry so that a level picked on an earlier visit does not count as chosen;
  // ChangeScene sets it to 1.
  engine::PlayerPrefs::SetInt("LevelSelection", 0);
  engine::Debug::Log("Levlssss" + std::to_string(engine::PlayerPrefs::GetInt("LevelOpen")));
  levelOpen = menus::ClampUnlockCounter("LevelOpen", kMinOpen, kMaxOpen);
  engine::Debug::Log(std::to_string(levelOpen));
}

void LevelSelection::Update() {
  // With levelOpen 3, buttons 0 to 2 become usable and lose their child 1, the lock. The stored
  // counter is not read again here, so a change to it shows after the next Awake.
  menus::ShowUnlocked(levelsContent, levelOpen, kLockChild);
  // The window build's back key.
  if (engine::Input::GetKeyDown("escape")) OnBtnBack();
}

// lvlNmb is zero-based: 0 is announced as "LEVEL 1" by PrewScene.
void LevelSelection::ChangeScene(int lvlNmb) {
  engine::PlayerPrefs::SetInt("LevelSelection", 1);
  menus::PlayClick(*this, buttonSound);
  menus::Analytics("LevelSelection", std::to_string(GlobalScripts::state.CurrLevelIndex));
  GlobalScripts::state.CurrLevelIndex = lvlNmb;
  OnLoading();
}

void LevelSelection::OnLoading() {
  menus::ShowRandomLoadingPicture(robot, dragon);
  if (loading) loading->SetActive(true);
  menus::SetActiveAll({bg, scroll, btns}, false);
  Invoke("ScreenLoad", kStartDelay);
}

void LevelSelection::ScreenLoad() {
  engine::SceneManager::LoadScene("PrewScene");
}

void LevelSelection::OnBtnBack() {
  menus::PlayClick(*this, buttonSound);
  menus::Analytics("levelBackBtn", "levelSelection");
  menus::LoadSceneOffset(-1);
}
