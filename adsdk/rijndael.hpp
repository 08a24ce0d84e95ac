// Rijndael with a 256-bit block and a 256-bit key (Nb = Nk = 8, 14 rounds): the block cipher
// of the configuration codec. AES fixes the block at 128 bits, so no maintained library has
// this one. Table-driven (one T-table lookup per state byte and round); CBC with PKCS#7.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace adsdk {

class Rijndael256 {
 public:
  static constexpr std::size_t kBlockSize = 32;
  static constexpr std::size_t kKeySize = 32;
  static constexpr int kRounds = 14;

  explicit Rijndael256(std::span<const std::uint8_t, kKeySize> key);
  Rijndael256(const Rijndael256&) = default;
  Rijndael256& operator=(const Rijndael256&) = default;
  ~Rijndael256();

  // One 32-byte block; in and out may be the same buffer.
  void EncryptBlock(const std::uint8_t* in, std::uint8_t* out) const;
  void DecryptBlock(const std::uint8_t* in, std::uint8_t* out) const;

  // CBC under iv with PKCS#7 padding to whole blocks (an empty text gives one padding block).
  [[nodiscard]] std::vector<std::uint8_t> EncryptCbc(std::span<const std::uint8_t, kBlockSize> iv,
                                                     std::span<const std::uint8_t> plain) const;
  // Throws EncryptStringSample::DecryptionError when the length is not a positive multiple of
  // the block or the padding is not valid PKCS#7.
  [[nodiscard]] std::vector<std::uint8_t> DecryptCbc(std::span<const std::uint8_t, kBlockSize> iv,
                                                     std::span<const std::uint8_t> cipher) const;

 private:
  static constexpr std::size_t kColumns = kBlockSize / 4;
  static constexpr std::size_t kScheduleWords = kColumns * (kRounds + 1);

  std::array<std::uint32_t, kScheduleWords> encryptKeys_{};
  // Equivalent inverse cipher: decryption round keys in use order, inner ones InvMixColumns'd.
  std::array<std::uint32_t, kScheduleWords> decryptKeys_{};
};

}  // namespace adsdk
