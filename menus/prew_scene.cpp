/*
 * Announces the chosen mode, then loads its game scene. The text and the scene both follow from
 * the same two preferences, read through shared helpers, so they agree. Free mode is tested first
 * and wins if both are set.
 */
#include "menus/prew_scene.hpp"

#include "engine/core/registry.hpp"
#include "engine/data/scene_manager.hpp"
#include "engine/io/player_prefs.hpp"
#include "menus/global_scripts.hpp"

ROBOCITY_REGISTER(PrewScene, t) {
  t.Field("title", &PrewScene::title);
  t.Field("details", &PrewScene::details);
  t.Field("levelTargets", &PrewScene::levelTargets);
  t.Field("startDelay", &PrewScene::startDelay);
  t.Method("StartGame", &PrewScene::StartGame);
}

namespace {

bool FreeModeChosen() {
  return engine::PlayerPrefs::GetInt("FreeMode") == 1;
}
bool LevelChosen() {
  return engine::PlayerPrefs::GetInt("LevelSelection") == 1;
}

}  // namespace

const char* PrewScene::GameScene() {
  // Free mode and levels share one scene; a mission is what remains when neither flag is 1.
  return FreeModeChosen() || LevelChosen() ? kGameplayScene : kMissionScene;
}

void PrewScene::Start() {
  const int index = GlobalScripts::state.CurrLevelIndex;
  std::string heading;
  std::string body;
  if (FreeModeChosen()) {
    heading = "FREE MODE";
    body = "Roam the city and destroy everything in your way.";
  } else if (LevelChosen()) {
    heading = "LEVEL " + std::to_string(index + 1);
    // An index outside levelTargets leaves the body empty. Index 0 gives "LEVEL 1" and the first
    // entry.
    body = index >= 0 && index < static_cast<int>(levelTargets.size()) ? levelTargets[index] : "";
  } else {
    heading = "MISSION " + std::to_string(index + 1);
  }
  if (title) title->text = heading;
  if (details) details->text = body;
  Invoke("StartGame", startDelay);
}

void PrewScene::StartGame() {
  // When the button starts the game, the timer is still pending; cancelling it prevents a second
  // load.
  CancelInvoke("StartGame");
  engine::SceneManager::LoadScene(GameScene());
}
