// `robocity ads --data-dir DIR [--ad-profile FILE] [--seconds S]`: runs the start-up headless
// (consent, tapped through as a newcomer would on a data folder without it, then the splash, with
// the sample configuration's loopback server started and stopped around the run) for S seconds of
// virtual time (default 30: the splash's timer and the main menu's first moments), then prints the
// mediation inspector's snapshot of the ad layer as JSON.
#pragma once

#include <string>
#include <vector>

namespace app {

// args are the words after "ads". Returns the exit code: 0 printed, 1 the run failed, 2 bad
// arguments (with a message on stderr).
int RunAdsCommand(const std::vector<std::string>& args);

}  // namespace app
