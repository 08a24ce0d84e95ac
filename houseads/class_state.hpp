// The one reset of class-wide state of the house-ads layer: every class of houseads/ back to its
// start-of-process value at once, so a test fixture cannot forget a field.
#pragma once

namespace houseads {

void ResetClassState();

}  // namespace houseads
