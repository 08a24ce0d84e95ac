// The window build's run: the game in a window with its GL context, the renderer's passes drawn
// after every frame, input from the window, and the frames asked for by --screenshot kept as
// PNG. With no window to be had (no display, no GL 3.3) it says why in its first output line and
// plays the same run headless.
#pragma once

#include "app/command_line.hpp"

namespace app {

int RunWindowed(const RunOptions& options);

}  // namespace app
