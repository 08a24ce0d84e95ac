/*
 * Finds the passphrase by trying an environment variable, then the file another variable names,
 * then the built-in value. ResolveCipherPassphrase lets a file error reach its caller, while
 * CipherPassphrase catches it and falls back.
 */
#include "services/cipher_passphrase.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "cipher_passphrase_value.inc"
#include "engine/platform/log.hpp"

namespace services {

std::string BuildCipherPassphrase() {
  return ROBOCITY_CIPHER_PASSPHRASE;
}

std::string ReadPassphraseFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    throw PassphraseError("passphrase file " + path.string() +
                          " cannot be read: " + std::strerror(errno));
  }
  std::string line;
  std::getline(file, line);
  // getline removes only the newline and the binary stream keeps a carriage return, so a file with
  // CR LF endings would otherwise add one to the passphrase.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.empty()) throw PassphraseError("passphrase file " + path.string() + " is empty");
  return line;
}

std::string ResolveCipherPassphrase() {
  // A variable set to an empty text counts as unset, and the next source is tried.
  if (const char* value = std::getenv("ORV_PASSPHRASE"); value != nullptr && *value != '\0') {
    return value;
  }
  if (const char* file = std::getenv("ORV_PASSPHRASE_FILE"); file != nullptr && *file != '\0') {
    return ReadPassphraseFile(file);
  }
  return BuildCipherPassphrase();
}

std::string CipherPassphrase() {
  try {
    return ResolveCipherPassphrase();
  } catch (const PassphraseError& error) {
    engine::Debug::LogError(std::string(error.what()) + "; using the build's passphrase");
    return BuildCipherPassphrase();
  }
}

}  // namespace services
