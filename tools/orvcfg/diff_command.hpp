// `orvcfg diff OLD NEW`: what changes from one configuration document to another, attribute by
// attribute, in the applied state and placement by placement. Exit 0 when nothing changes, 1
// when something does.
#pragma once

#include "tools/orvcfg/subcommand.hpp"

namespace orvcfg {

extern const Subcommand kDiffCommand;

}  // namespace orvcfg
