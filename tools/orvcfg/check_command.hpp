// `orvcfg check`: applies one configuration file at one stage from the start-of-process state
// and says "ok" or the error that stops it, in one line.
#pragma once

#include "tools/orvcfg/subcommand.hpp"

namespace orvcfg {

extern const Subcommand kCheckCommand;

}  // namespace orvcfg
