// The start-up layer's one reset of class-wide state: every class of startup/ back to its
// start-of-process value at once, so a test fixture cannot forget a field. The configuration
// stage (Kestronelocal::xmltype) belongs to the ad SDK and is reset by adsdk::ResetClassState().
#pragma once

namespace startup {

void ResetClassState();

}  // namespace startup
