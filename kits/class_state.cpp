#include "kits/class_state.hpp"

#include "engine/class_state.hpp"
#include "kits/controls/touch_screen.hpp"
#include "kits/pedestrians/commotion.hpp"

namespace kits {

void ResetClassState() {
  TouchScreen::state = {};
  Commotion::state = {};
}

namespace {

// The whole game's reset walks this one in the layer's place.
[[maybe_unused]] const bool kJoined = engine::AddLayerReset(ROBOCITY_LAYER_RANK, &ResetClassState);

}  // namespace

}  // namespace kits
