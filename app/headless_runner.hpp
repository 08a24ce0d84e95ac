// The headless run: the frame loop on the virtual clock with the build list's start scene, an
// optional scenario script and trace. Returns the process exit code: 0 when the run ended as
// planned, 1 when the data was unusable or a scenario step failed.
#pragma once

#include <string>

#include "app/command_line.hpp"

namespace app {

int RunHeadless(const RunOptions& options);

// The assets folder beside the running executable.
std::string DefaultAssetsDir();

}  // namespace app
