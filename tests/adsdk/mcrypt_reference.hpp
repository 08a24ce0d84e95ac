// libmcrypt's "rijndael-256" (block 32 bytes; a 32-byte key makes it Rijndael-256/256): the
// independent implementation our block cipher is checked and measured against.
#pragma once

#include <mcrypt.h>

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace reference {

class McryptRijndael256 {
 public:
  // mode "ecb" (iv ignored) or "cbc"; the key must be 32 bytes for Rijndael-256/256.
  McryptRijndael256(const char* mode, std::span<const std::uint8_t> key,
                    std::span<const std::uint8_t> iv = {}) {
    module_ = mcrypt_module_open(const_cast<char*>("rijndael-256"), nullptr,
                                 const_cast<char*>(mode), nullptr);
    if (module_ == MCRYPT_FAILED) throw std::runtime_error("mcrypt: rijndael-256 unavailable");
    key_.assign(key.begin(), key.end());
    iv_.assign(iv.begin(), iv.end());
    iv_.resize(32);
  }
  ~McryptRijndael256() { mcrypt_module_close(module_); }
  McryptRijndael256(const McryptRijndael256&) = delete;
  McryptRijndael256& operator=(const McryptRijndael256&) = delete;

  // In place, whole blocks only; each call starts a fresh chain from the iv.
  void Encrypt(std::span<std::uint8_t> data) { Run(data, true); }
  void Decrypt(std::span<std::uint8_t> data) { Run(data, false); }

 private:
  void Run(std::span<std::uint8_t> data, bool encrypt) {
    if (mcrypt_generic_init(module_, key_.data(), static_cast<int>(key_.size()), iv_.data()) < 0) {
      throw std::runtime_error("mcrypt: init failed");
    }
    const int len = static_cast<int>(data.size());
    const int rc = encrypt ? mcrypt_generic(module_, data.data(), len)
                           : mdecrypt_generic(module_, data.data(), len);
    mcrypt_generic_deinit(module_);
    if (rc != 0) throw std::runtime_error("mcrypt: cipher call failed");
  }

  MCRYPT module_;
  std::vector<std::uint8_t> key_;
  std::vector<std::uint8_t> iv_;
};

}  // namespace reference
