#include "menus/class_state.hpp"

#include "engine/class_state.hpp"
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

namespace {

// The whole game's reset walks this one in the layer's place.
[[maybe_unused]] const bool kJoined = engine::AddLayerReset(ROBOCITY_LAYER_RANK, &ResetClassState);

}  // namespace

}  // namespace menus
