// The passphrase of the encrypted configuration texts: the build's setting, which operators may
// override at run time. Nothing here writes the passphrase to a log or an error text.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace services {

// A passphrase file that cannot be used; the message names the file, never its content.
class PassphraseError final : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// ORV_PASSPHRASE when set and not empty, else the first line of the file ORV_PASSPHRASE_FILE
// names, else the build's setting. Throws PassphraseError for an unusable file.
[[nodiscard]] std::string ResolveCipherPassphrase();

// As ResolveCipherPassphrase, but an unusable file is an error log line and the build's setting
// is used: the game must start whatever its environment holds.
[[nodiscard]] std::string CipherPassphrase();

// The value baked in by ROBOCITY_CIPHER_PASSPHRASE.
[[nodiscard]] std::string BuildCipherPassphrase();

// First line of the file, without its line ending. Throws PassphraseError when the file is
// missing, unreadable or has an empty first line.
[[nodiscard]] std::string ReadPassphraseFile(const std::filesystem::path& path);

}  // namespace services
