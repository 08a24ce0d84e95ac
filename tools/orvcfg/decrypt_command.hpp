// `orvcfg decrypt IN OUT`: restores the plain text of an encrypted configuration file.
#pragma once

#include "tools/orvcfg/subcommand.hpp"

namespace orvcfg {

extern const Subcommand kDecryptCommand;

}  // namespace orvcfg
