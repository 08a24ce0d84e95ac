#include "services/class_state.hpp"

#include "engine/class_state.hpp"
#include "services/a_game_utils.hpp"
#include "services/app_paused.hpp"
#include "services/custom_analytics.hpp"

namespace services {

void ResetClassState() {
  AGameUtils::state = {};
  AppPaused::state = {};
  CustomAnalytics::state = {};
}

namespace {

// The whole game's reset walks this one in the layer's place.
[[maybe_unused]] const bool kJoined = engine::AddLayerReset(ROBOCITY_LAYER_RANK, &ResetClassState);

}  // namespace

}  // namespace services
