// The scenario step "gamepad": a pad SDL takes for a real one (a virtual game controller),
// plugged in at the step that first uses it, its sticks, triggers and buttons worked by the
// script, pulled out again on request. A window run's gamepad reader meets it as any other pad.
#pragma once

namespace app {

void RegisterGamepadStep();

}  // namespace app
