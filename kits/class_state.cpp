/*
 * Forwards one call to TouchScreen::Reset and Commotion::Reset.
 */
#include "kits/class_state.hpp"

#include "kits/controls/touch_screen.hpp"
#include "kits/pedestrians/commotion.hpp"

namespace kits {

void ResetClassState() {
  TouchScreen::Reset();
  Commotion::Reset();
}

}  // namespace kits
