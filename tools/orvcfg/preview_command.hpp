// `orvcfg preview SHIPPED [ACCOUNT [GLOBAL]]`: applies the documents as the splash does and shows
// each placement by name: its networks in walk order with their unit identifiers, the rotation,
// the pacing and the house fallback (a table, or JSON with --json).
#pragma once

#include "tools/orvcfg/subcommand.hpp"

namespace orvcfg {

extern const Subcommand kPreviewCommand;

}  // namespace orvcfg
