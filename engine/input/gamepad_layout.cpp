#include "engine/input/gamepad_layout.hpp"

namespace engine {
namespace {

int& Chosen() {
  static int chosen = 0;
  return chosen;
}

}  // namespace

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
  Chosen() = preset >= 0 && preset < count ? preset : 0;
}

int GamepadLayout::chosen() {
  return Chosen();
}

const GamepadPreset& GamepadLayout::current() {
  return Presets()[static_cast<std::size_t>(Chosen())];
}

void GamepadLayout::ResetClassState() {
  Chosen() = 0;
}

}  // namespace engine
