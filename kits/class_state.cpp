#include "kits/class_state.hpp"

#include "kits/controls/touch_screen.hpp"

namespace kits {

void ResetClassState() {
  TouchScreen::Reset();
}

}  // namespace kits
