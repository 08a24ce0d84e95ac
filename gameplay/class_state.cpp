#include "gameplay/class_state.hpp"

#include "engine/class_state.hpp"
#include "gameplay/damage/damage_manager.hpp"
#include "gameplay/flow/fps_reader.hpp"
#include "gameplay/flow/game_dialogs.hpp"
#include "gameplay/flow/game_manager.hpp"
#include "gameplay/flow/objective_handler.hpp"
#include "gameplay/flow/time_controller.hpp"

namespace gameplay {

void ResetClassState() {
  GameManager::state = {};
  GameDialogs::state = {};
  ObjectiveHandler::state = {};
  TimeController::state = {};
  FPSReader::state = {};
  DamageManager::state = {};
}

namespace {

// The whole game's reset walks this one in the layer's place.
[[maybe_unused]] const bool kJoined = engine::AddLayerReset(ROBOCITY_LAYER_RANK, &ResetClassState);

}  // namespace

}  // namespace gameplay
