// `orvcfg check`: validates one configuration file at its stage (from the document or --stage),
// or the shipped, account and global files in turn (--all), and prints every problem as
// FILE:LINE:COLUMN: severity: reason (or as JSON). Exit 0 clean, 1 problems.
#pragma once

#include "tools/orvcfg/subcommand.hpp"

namespace orvcfg {

extern const Subcommand kCheckCommand;

}  // namespace orvcfg
