// The passphrase an orvcfg subcommand uses: from --passphrase-file when given, else the
// ORV_PASSPHRASE / ORV_PASSPHRASE_FILE override, else one typed at the terminal (not shown) when
// the input is one, else the build's setting. A passphrase that
// cannot be had is a ToolError naming the file at fault; the passphrase itself is never shown.
#pragma once

#include <optional>
#include <string>

namespace orvcfg {

[[nodiscard]] std::string ToolPassphrase(const std::optional<std::string>& passphraseFile);

}  // namespace orvcfg
