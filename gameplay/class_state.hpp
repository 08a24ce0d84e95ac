// Gameplay's one reset of class-wide state (the live game flow, objective handler and the like),
// back to the start of the process, for test fixtures beside the other layers' resets.
#pragma once

namespace gameplay {

void ResetClassState();

}  // namespace gameplay
