#include "gameplay/class_state.hpp"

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
}

}  // namespace gameplay
