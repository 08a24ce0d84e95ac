// Gameplay's one reset of class-wide state (the live game flow, objective handler and the like),
// back to the start of the process; the whole game's reset (app/class_state.hpp) walks it last.
#pragma once

namespace gameplay {

void ResetClassState();

}  // namespace gameplay
