// `orvcfg apply`: applies up to three configuration files as the splash does (shipped, account,
// global) and prints the resulting configuration state as one JSON object.
#pragma once

#include "tools/orvcfg/subcommand.hpp"

namespace orvcfg {

extern const Subcommand kApplyCommand;

}  // namespace orvcfg
