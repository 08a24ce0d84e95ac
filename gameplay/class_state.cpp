/*
 * Overwrites the static state of five gameplay classes with default values, so nothing left there
 * by one test reaches the next.
 */
#include "gameplay/class_state.hpp"

#include "gameplay/fps_reader.hpp"
#include "gameplay/game_dialogs.hpp"
#include "gameplay/game_manager.hpp"
#include "gameplay/objective_handler.hpp"
#include "gameplay/time_controller.hpp"

namespace gameplay {

void ResetClassState() {
  GameManager::state = {};
  GameDialogs::state = {};
  ObjectiveHandler::state = {};
  TimeController::state = {};
  FPSReader::state = {};
}

}  // namespace gameplay
