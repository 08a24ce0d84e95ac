// The text codec of every configuration text: Base64 of salt (32) || iv (32) || ciphertext,
// where the ciphertext is Rijndael-256/256 CBC with PKCS#7 padding of the UTF-8 text, under a
// key derived from the passphrase with PBKDF2-HMAC-SHA1 (1000 iterations, the text's salt).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace EncryptStringSample {

class StringCipher {
 public:
  // Bits of the key and of the cipher block.
  static constexpr int Keysize = 256;
  static constexpr int DerivationIterations = 1000;

  // Fresh salt and iv on every call, so the same text never encodes the same way twice.
  [[nodiscard]] static std::string Encrypt(std::string_view plainText, std::string_view passPhrase);
  // Throws FormatError when cipherText is not Base64 (blanks and line breaks are ignored) and
  // DecryptionError when it is too short, not whole blocks, or its padding is wrong.
  [[nodiscard]] static std::string Decrypt(std::string_view cipherText,
                                           std::string_view passPhrase);
  [[nodiscard]] static std::array<std::uint8_t, Keysize / 8> Generate256BitsOfRandomEntropy();
};

}  // namespace EncryptStringSample
