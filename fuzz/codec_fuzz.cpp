// The configuration text codec. The first byte picks the check: even, the rest is decoded as a
// downloaded text would be (any failure must be a CodecError, any success valid UTF-8); odd, the
// rest is encoded and must decode to itself, ill-formed UTF-8 sequences replaced by U+FFFD.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "adsdk/codec_error.hpp"
#include "adsdk/string_cipher.hpp"

namespace {

// The seeds in fuzz/corpus/codec were encoded under this passphrase.
constexpr std::string_view kPassphrase = "fuzz passphrase";

// Well-formed UTF-8 as Unicode defines it: no overlong forms, no surrogates, nothing above
// U+10FFFF. Written here independently of the codec's own decoder.
bool IsWellFormedUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto b = static_cast<unsigned char>(text[i]);
    int length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (b < 0x80) {
      ++i;
      continue;
    } else if (b >= 0xC2 && b <= 0xDF) {
      length = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
      length = 3;
      if (b == 0xE0) low = 0xA0;
      if (b == 0xED) high = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      length = 4;
      if (b == 0xF0) low = 0x90;
      if (b == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    if (i + length > text.size()) return false;
    for (int k = 1; k < length; ++k) {
      const auto c = static_cast<unsigned char>(text[i + k]);
      if (c < (k == 1 ? low : 0x80) || c > (k == 1 ? high : 0xBF)) return false;
    }
    i += length;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using EncryptStringSample::StringCipher;
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  if ((data[0] & 1) == 0) {
    try {
      if (!IsWellFormedUtf8(StringCipher::Decrypt(text, kPassphrase))) std::abort();
    } catch (const EncryptStringSample::CodecError&) {
    }
    return 0;
  }
  const std::string decoded =
      StringCipher::Decrypt(StringCipher::Encrypt(text, kPassphrase), kPassphrase);
  if (!IsWellFormedUtf8(decoded)) std::abort();
  if (IsWellFormedUtf8(text) ? decoded != text : decoded.size() < text.size() / 3) std::abort();
  return 0;
}
