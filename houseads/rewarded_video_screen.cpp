/*
 * Leads from the rewarded video screen back to the main menu by scene name.
 */
#include "houseads/rewarded_video_screen.hpp"

#include "engine/core/registry.hpp"
#include "engine/data/scene_manager.hpp"

ROBOCITY_REGISTER(RewardedVideoScreen, t) {
  t.Method("Back", &RewardedVideoScreen::Back);
}

void RewardedVideoScreen::Back() {
  engine::SceneManager::LoadScene(kBackScene);
}
