/*
 * Takes the passphrase from the given file, else from ResolveCipherPassphrase, and turns a
 * PassphraseError into the ToolError that main prints as one line.
 */
#include "tools/orvcfg/tool_passphrase.hpp"

#include <cstdlib>

#include "services/cipher_passphrase.hpp"
#include "tools/orvcfg/tool_error.hpp"

namespace orvcfg {

std::string ToolPassphrase(const std::optional<std::string>& passphraseFile) {
  try {
    return passphraseFile ? services::ReadPassphraseFile(*passphraseFile)
                          : services::ResolveCipherPassphrase();
  } catch (const services::PassphraseError& error) {
    // Read only to name the file in the report.
    const char* file = std::getenv("ORV_PASSPHRASE_FILE");
    throw ToolError(passphraseFile ? *passphraseFile : (file ? file : ""), "passphrase error",
                    error.what());
  }
}

}  // namespace orvcfg
