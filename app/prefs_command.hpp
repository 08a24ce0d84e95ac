// `robocity prefs [--data-dir DIR]`: prints every stored setting as a JSON array of
// {"key", "type", "value"} objects, for operators and tests.
#pragma once

#include <string>
#include <vector>

namespace app {

// args are the words after "prefs". Returns the exit code: 0 printed, 1 the store could not be
// read, 2 bad arguments (with a message on stderr).
int RunPrefsCommand(const std::vector<std::string>& args);

}  // namespace app
