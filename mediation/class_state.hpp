// The one reset of class-wide state of the mediation layer: every class of mediation/ back to its
// start-of-process value at once, so a test fixture cannot forget a field.
#pragma once

namespace mediation {

void ResetClassState();

}  // namespace mediation
