#include "gameplay/class_state.hpp"

#include "gameplay/game_manager.hpp"

namespace gameplay {

void ResetClassState() {
  GameManager::state = {};
}

}  // namespace gameplay
