// The window build's run: the game in a window with its GL context, the renderer's passes drawn
// after every frame, input from the window, and the frames asked for by --screenshot kept as
// PNG. With no window to be had (no display, no GL 3.3) it says why in its first output line and
// plays the same run headless.
#pragma once

#include "app/command_line.hpp"

namespace app {

int RunWindowed(const RunOptions& options);

// The window's scenario step "screenshot": FILE keeps the next frame drawn as PNG (a headless run
// draws none and writes nothing).
void RegisterWindowSteps();

}  // namespace app
