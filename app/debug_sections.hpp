// What the debug overlay shows of the game beyond the engine: the configuration state
// (KestrovaAds, AdIDs and the stage, as the operator's tool prints them) and the ad networks
// (the journal's last entries, the banners on screen, the full-screen ad that is up), and the
// mediation inspector's snapshot of the ad layer.
#pragma once

namespace app {

// Adds the sections once; later calls do nothing.
void AddDebugSections();

}  // namespace app
