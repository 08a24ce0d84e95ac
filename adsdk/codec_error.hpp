// Failures of the encrypted text codec: a text that is not Base64 at all (format error) and a
// text that decodes but cannot be deciphered (decryption error). Messages never carry the
// passphrase or key material.
#pragma once

#include <stdexcept>
#include <string>

namespace EncryptStringSample {

class CodecError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  // "format error" or "decryption error", for operators' one-line reports.
  [[nodiscard]] virtual const char* Kind() const noexcept = 0;
};

class FormatError final : public CodecError {
 public:
  using CodecError::CodecError;
  [[nodiscard]] const char* Kind() const noexcept override { return "format error"; }
};

class DecryptionError final : public CodecError {
 public:
  using CodecError::CodecError;
  [[nodiscard]] const char* Kind() const noexcept override { return "decryption error"; }
};

}  // namespace EncryptStringSample
