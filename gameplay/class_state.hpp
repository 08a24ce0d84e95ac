// Gameplay's one reset of class-wide state (the live game flow, objective handler and the like),
// back to the start of the process; the whole game's reset (engine::ResetAllClassState) walks it.
#pragma once

namespace gameplay {

void ResetClassState();

}  // namespace gameplay
