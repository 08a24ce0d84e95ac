// GamepadLayout: the player's choice of how a gamepad's sticks and buttons map onto the game's
// controls, one of a few fixed presets. The gamepad's reader asks `current()` for the mapping.
#pragma once

#include <string_view>
#include <vector>

namespace engine {

struct GamepadPreset {
  std::string_view name;
  std::string_view summary;      // one line for a screen
  bool sticksSwapped = false;    // right stick moves, left stick looks
  bool triggersSwapped = false;  // left trigger gas / fire, right trigger brake
};

class GamepadLayout {
 public:
  // Class-wide state: one value, defined in this class's source file and fresh after its
  // ResetClassState().
  struct State;
  [[nodiscard]] static State& state();

  [[nodiscard]] static const std::vector<GamepadPreset>& Presets();
  // Index into Presets(); out-of-range values choose the first.
  static void Choose(int preset);
  [[nodiscard]] static int chosen();
  [[nodiscard]] static const GamepadPreset& current();
  static void ResetClassState();
};

}  // namespace engine
