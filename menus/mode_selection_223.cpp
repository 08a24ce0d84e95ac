/*
 * Sends the player into challenge or free mode and records the choice for later scenes. Challenge
 * mode moves to the level list at once, while free mode puts up the loading panel and reaches
 * PrewScene after the delay. The choice is kept in two places: modeSelection in GlobalScripts, and
 * the "FreeMode" preference that PrewScene reads.
 */
#include "menus/mode_selection_223.hpp"

#include "engine/core/registry.hpp"
#include "engine/core/time.hpp"
#include "engine/data/scene_manager.hpp"
#include "engine/input/input.hpp"
#include "engine/io/player_prefs.hpp"
#include "menus/global_scripts.hpp"
#include "menus/menu_steps.hpp"

ROBOCITY_REGISTER(modeSelection_223, t) {
  t.Field("buttonSound", &modeSelection_223::buttonSound);
  t.Field("loading", &modeSelection_223::loading);
  t.Field("robot", &modeSelection_223::robot);
  t.Field("dragon", &modeSelection_223::dragon);
  t.Method("chalangemod", &modeSelection_223::chalangemod);
  t.Method("ButtonNexLevel", &modeSelection_223::ButtonNexLevel);
  t.Method("OnLoading", &modeSelection_223::OnLoading);
  t.Method("ScreenLoad", &modeSelection_223::ScreenLoad);
  t.Method("OnBtnBack", &modeSelection_223::OnBtnBack);
  t.Method("ShowNext", &modeSelection_223::ShowNext);
  t.Method("ShowPrevious", &modeSelection_223::ShowPrevious);
}

void modeSelection_223::Start() {
  // PrewScene tests "FreeMode" before "LevelSelection", so a 1 left from an earlier visit would
  // turn a chosen level into free mode.
  engine::PlayerPrefs::SetInt("FreeMode", 0);
  engine::PlayerPrefs::SetInt("modeSelection", 0);
  // The time scale is global, so a scene that left the game slowed or stopped would otherwise
  // affect this one.
  engine::Time::SetTimeScale(1.0f);
}

void modeSelection_223::Update() {
  if (engine::Input::GetKeyDown("right")) {
    ShowNext();
    menus::PlayClick(*this, buttonSound);
  }
  if (engine::Input::GetKeyDown("left")) {
    menus::PlayClick(*this, buttonSound);
    ShowPrevious();
  }
  // The window build's back key.
  if (engine::Input::GetKeyDown("escape")) OnBtnBack();
}

void modeSelection_223::chalangemod() {
  // Just the mode is settled here; the level index and the "LevelSelection" preference follow when
  // LevelSelection::ChangeScene runs.
  GlobalScripts::state.modeSelection = true;
  menus::PlayClick(*this, buttonSound);
  engine::SceneManager::LoadScene("level selection_223");
  menus::Analytics("ChalangeMod", "ModSelection");
}

void modeSelection_223::ButtonNexLevel() {
  menus::PlayClick(*this, buttonSound);
  menus::Analytics("FreeMod", "ModSelection");
  GlobalScripts::state.modeSelection = false;
  // With this at 1, PrewScene shows the free mode text and picks the gameplay scene. Start sets it
  // back to 0 on the next visit.
  engine::PlayerPrefs::SetInt("FreeMode", 1);
  OnLoading();
  Invoke("ScreenLoad", kStartDelay);
}

// Does not start the timer, unlike LevelSelection::OnLoading; ButtonNexLevel schedules ScreenLoad
// itself.
void modeSelection_223::OnLoading() {
  menus::ShowRandomLoadingPicture(robot, dragon);
  if (loading) loading->SetActive(true);
}

void modeSelection_223::ScreenLoad() {
  engine::SceneManager::LoadScene("PrewScene");
}

void modeSelection_223::OnBtnBack() {
  menus::PlayClick(*this, buttonSound);
  menus::Analytics("ModBackBtn", "ModSelection");
  menus::LoadSceneOffset(-1);
}

void modeSelection_223::ShowNext() {
  menus::PlayClick(*this, buttonSound);
}

void modeSelection_223::ShowPrevious() {
  menus::PlayClick(*this, buttonSound);
}
