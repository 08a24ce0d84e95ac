// One orvcfg subcommand: its name, its argument synopsis and the function that runs it.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace orvcfg {

struct Subcommand {
  std::string_view name;
  std::string_view synopsis;  // arguments after the name, for the usage text
  // Returns the exit code; throws ToolError or UsageError on failure.
  int (*run)(std::span<const std::string> args);
};

}  // namespace orvcfg
