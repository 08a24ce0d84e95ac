// The simulated ad networks as a whole: one reset of everything they hold (profile, seed, queued
// callbacks, journal, the ad on screen, banners, the shared rewarded video, Unity Ads' state).
#pragma once

namespace sdk {

void ResetAdNetworks();

}  // namespace sdk
