/*
 * Picks one source for the passphrase, prompting only when no option or non-empty environment
 * variable names one and input is a terminal.
 */
#include "tools/orvcfg/tool_passphrase.hpp"

#include <cstdlib>

#include "engine/platform/hidden_prompt.hpp"
#include "services/cipher_passphrase.hpp"
#include "tools/orvcfg/tool_error.hpp"

namespace orvcfg {

namespace {

// An empty variable counts as unset, so it does not suppress the prompt.
bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

}  // namespace

std::string ToolPassphrase(const std::optional<std::string>& passphraseFile) {
  if (!passphraseFile && !Set("ORV_PASSPHRASE") && !Set("ORV_PASSPHRASE_FILE") &&
      engine::InputIsTerminal()) {
    const auto typed = engine::ReadHiddenLine("Passphrase (Enter for the build's setting): ");
    // Enter alone or a failed read falls through to ResolveCipherPassphrase below.
    if (typed && !typed->empty()) return *typed;
  }
  try {
    return passphraseFile ? services::ReadPassphraseFile(*passphraseFile)
                          : services::ResolveCipherPassphrase();
  } catch (const services::PassphraseError& error) {
    // Without the option or this variable, the error's subject is empty.
    const char* file = std::getenv("ORV_PASSPHRASE_FILE");
    throw ToolError(passphraseFile ? *passphraseFile : (file ? file : ""), "passphrase error",
                    error.what());
  }
}

}  // namespace orvcfg
