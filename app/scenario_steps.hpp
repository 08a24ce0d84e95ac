// Every layer's scenario steps, registered explicitly and in layer order before a script is read.
#pragma once

#include <string>

namespace app {

// Registers the steps of the engine and of every layer above it. Throws std::logic_error when two
// layers register one name.
void RegisterScenarioSteps();

// The `--help-steps` text: one line per step with its help.
[[nodiscard]] std::string ScenarioStepsHelp();

}  // namespace app
