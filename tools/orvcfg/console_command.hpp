// `orvcfg console [--documents DIR]`: a local web console on 127.0.0.1 for the documents in DIR
// (UserDetails.xml, account.xml, global.xml): edit with the validator's problems marked at their
// lines, the placement preview and the diff against the file on disk, save or download
// encrypted. Its address carries a random token printed at start; requests without it, or with
// another Host or Origin, are refused. The passphrase stays in the server.
#pragma once

#include "tools/orvcfg/subcommand.hpp"

namespace orvcfg {

extern const Subcommand kConsoleCommand;

}  // namespace orvcfg
