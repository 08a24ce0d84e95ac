// The one reset of class-wide state of the menus layer: every class of menus/ back to its
// start-of-process value at once, so a test fixture cannot forget a field.
#pragma once

namespace menus {

void ResetClassState();

}  // namespace menus
