// The kits' one reset of class-wide state (the fingers on the screen, the commotions going on),
// back to the start of the process; the whole game's reset (engine::ResetAllClassState) walks it.
#pragma once

namespace kits {

void ResetClassState();

}  // namespace kits
