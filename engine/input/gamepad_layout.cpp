/*
 * Keeps the player's preset as an index into a fixed table. Readers look it up through current()
 * when they need it, so a new choice takes effect without anyone being told.
 */
#include "engine/input/gamepad_layout.hpp"

namespace engine {
struct GamepadLayout::State {
  int chosen = 0;
};

GamepadLayout::State& GamepadLayout::state() {
  // Made on first use: the layers above reach the engine from their static initialisers.
  static State value;
  return value;
}

const std::vector<GamepadPreset>& GamepadLayout::Presets() {
  static const std::vector<GamepadPreset> presets = {
      {"Standard", "Left stick moves, right stick looks, RT gas / fire, LT brake", false, false},
      {"Southpaw", "Right stick moves, left stick looks, RT gas / fire, LT brake", true, false},
      {"Left trigger", "Left stick moves, right stick looks, LT gas / fire, RT brake", false, true},
  };
  return presets;
}

void GamepadLayout::Choose(int preset) {
  const int count = static_cast<int>(Presets().size());
  state().chosen = preset >= 0 && preset < count ? preset : 0;
}

int GamepadLayout::chosen() {
  return state().chosen;
}

const GamepadPreset& GamepadLayout::current() {
  // Needs no range check, since Choose turns an index outside the table into 0 and State starts at
  // 0.
  return Presets()[static_cast<std::size_t>(state().chosen)];
}

void GamepadLayout::ResetClassState() {
  state() = {};
}

}  // namespace engine
