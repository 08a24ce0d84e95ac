// Command-line options that set the platform the game believes it runs on: identity,
// reachability, installed packages and its folders.
#pragma once

#include <string>
#include <string_view>

namespace app {

// True for the names ApplyPlatformOption understands.
[[nodiscard]] bool IsPlatformOption(std::string_view name);

// Applies one option: "--platform android|ios|other", "--reachability none|carrier|lan",
// "--installed a.b.c,d.e.f" or "--installed @FILE", "--data-dir DIR", "--streaming-assets DIR".
// Returns false with the reason in error for an unknown option or value.
bool ApplyPlatformOption(std::string_view name, std::string_view value, std::string& error);

}  // namespace app
