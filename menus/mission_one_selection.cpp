/*
 * Takes the player from the mission list into the city scene. Start settles the unlock counter,
 * Update opens buttons up to it every frame, and the mission buttons hand a zero-based index to
 * ChooseMission. Unlike a level choice, this one goes straight to the game scene and does not pass
 * through PrewScene.
 */
#include "menus/mission_one_selection.hpp"

#include <string>

#include "engine/core/registry.hpp"
#include "engine/data/scene_manager.hpp"
#include "engine/input/input.hpp"
#include "engine/io/player_prefs.hpp"
#include "engine/platform/log.hpp"
#include "menus/global_scripts.hpp"
#include "menus/menu_steps.hpp"

ROBOCITY_REGISTER(MissionOneSelection, t) {
  t.Field("loading", &MissionOneSelection::loading);
  t.Field("buttonSound", &MissionOneSelection::buttonSound);
  t.Field("levelOpen", &MissionOneSelection::levelOpen);
  t.Field("levelsContent", &MissionOneSelection::levelsContent);
  t.Method("OnBtnLevel1", &MissionOneSelection::OnBtnLevel1);
  t.Method("OnBtnLevel2", &MissionOneSelection::OnBtnLevel2);
  t.Method("OnBtnLevel3", &MissionOneSelection::OnBtnLevel3);
  t.Method("OnBtnLevel4", &MissionOneSelection::OnBtnLevel4);
  t.Method("OnBtnLevel5", &MissionOneSelection::OnBtnLevel5);
  t.Method("OnBtnLevel6", &MissionOneSelection::OnBtnLevel6);
  t.Method("OnLoading", &MissionOneSelection::OnLoading);
  t.Method("scene", &MissionOneSelection::scene);
  t.Method("OnBtnBack", &MissionOneSelection::OnBtnBack);
}

void MissionOneSelection::Start() {
  engine::Debug::Log("Open Tanks1 Level: " + std::to_string(engine::PlayerPrefs::GetInt("Tank1")));
  // A stored 0 is raised to 1, so the first mission is open before any progress is saved.
  levelOpen = menus::ClampUnlockCounter("Tank1", kMinOpen, kMaxOpen);
}

void MissionOneSelection::Update() {
  // The lock is child 0 on these buttons, while the level list has it at child 1, so their child
  // order matters.
  menus::ShowUnlocked(levelsContent, levelOpen, kLockChild);
  // The window build's back key.
  if (engine::Input::GetKeyDown("escape")) OnBtnBack();
}

void MissionOneSelection::ChooseMission(int index) {
  menus::PlayClick(*this, buttonSound);
  OnLoading();
  // GlobalScripts carries the choice into gameplay, so the index has to be in place before scene()
  // runs. The third mission's button stores 2.
  GlobalScripts::state.CurrLevelIndex = index;
  Invoke("scene", kStartDelay);
}

// Shows the panel and nothing more; ChooseMission does the scheduling, so calling this alone
// starts no mission.
void MissionOneSelection::OnLoading() {
  if (loading) loading->SetActive(true);
}

void MissionOneSelection::scene() {
  engine::SceneManager::LoadScene("The City 1");
}

void MissionOneSelection::OnBtnBack() {
  menus::PlayClick(*this, buttonSound);
  menus::LoadSceneOffset(-1);
}
