// `orvcfg encrypt IN OUT`: encodes a plain configuration text as the game reads it.
#pragma once

#include "tools/orvcfg/subcommand.hpp"

namespace orvcfg {

extern const Subcommand kEncryptCommand;

}  // namespace orvcfg
