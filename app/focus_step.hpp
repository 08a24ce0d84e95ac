// The scenario step "focus": the game's window losing its focus to another window (false) and
// getting it back (true), as the window's own focus events in SDL's queue, so the game meets them
// the way it meets a player switching windows. The check "unfocused_for" holds a script (with
// "await") until the window has been in the background for that many seconds of wall time.
#pragma once

namespace app {

void RegisterFocusStep();

}  // namespace app
