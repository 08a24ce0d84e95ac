// Recorded sessions: `--record FILE` keeps a run as a recording, `--headless --replay FILE
// [--check]` plays one back on the virtual clock with its frame times and prints what happened.
#pragma once

#include "app/command_line.hpp"
#include "app/headless_runner.hpp"

namespace app {

// A headless run (driver null) or a window run (its driver) recorded to options.record.
int RunRecorded(const RunOptions& options, FrameDriver* window);

// Plays options.replay headless. 0 when it ran through (and, with --check, matched the recorded
// trace), 1 for an unusable recording, a failed step or a divergence.
int RunReplay(const RunOptions& options);

}  // namespace app
