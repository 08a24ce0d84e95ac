// The services layer's one reset of class-wide state: every class of services/ back to its
// start-of-process value at once, so a test fixture or a tool session cannot forget a field.
#pragma once

namespace services {

void ResetClassState();

}  // namespace services
