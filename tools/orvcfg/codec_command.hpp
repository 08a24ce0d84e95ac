// The shape that `orvcfg encrypt` and `orvcfg decrypt` share: IN OUT [--passphrase-file FILE],
// the passphrase from that file, else ORV_PASSPHRASE, else the build's setting (never from the
// command line, where it would show in process lists and shell history).
#pragma once

#include <functional>
#include <span>
#include <string>

namespace orvcfg {

using CodecStep =
    std::function<std::string(const std::string& text, const std::string& passphrase)>;

// Reads IN, applies step, writes OUT. Codec failures name IN with their kind ("format error",
// "decryption error"). Throws ToolError or UsageError.
int RunCodecCommand(std::span<const std::string> args, const CodecStep& step);

}  // namespace orvcfg
