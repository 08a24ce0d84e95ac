// The ad SDK layer's one reset of class-wide state: every class of adsdk/ back to its
// start-of-process value at once, so a test fixture or a tool session cannot forget a field.
#pragma once

namespace adsdk {

void ResetClassState();

}  // namespace adsdk
