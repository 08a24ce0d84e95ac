/*
 * Replaces each State whole, so a field later added to one is reset without a change here.
 */
#include "menus/class_state.hpp"

#include "menus/global_scripts.hpp"
#include "menus/screen_ad_glue.hpp"
#include "menus/welcome_reward.hpp"

namespace menus {

void ResetClassState() {
  GlobalScripts::state = {};
  MainMenuPrefab::state = {};
  WelcomeReward::state = {};
  DailyRewardScript::state = {};
}

}  // namespace menus
