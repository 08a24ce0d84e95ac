// The kits' one reset of class-wide state (the fingers on the screen, the commotions going on),
// back to the start of the process, for test fixtures beside the engine's own reset.
#pragma once

namespace kits {

void ResetClassState();

}  // namespace kits
