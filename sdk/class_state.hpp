// The sdk layer's one reset of class-wide state: every stand-in of sdk/ back to its
// start-of-process value at once (journal closed, answers not yet delivered dropped), so a test
// fixture or a tool session cannot forget one. Each stand-in keeps its state in one nested `State`
// value, which the reset replaces by a fresh one, through the stand-in's own `ResetClassState()`
// where there is work to do first (frame hooks, the journal file, objects on screen).
#pragma once

namespace sdk {

void ResetClassState();

}  // namespace sdk
