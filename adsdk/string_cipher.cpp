/*
 * Turns a text and a passphrase into one self-contained Base64 string and back. Encrypt draws a
 * salt and an iv, derives the key from the passphrase and that salt, enciphers, and encodes the
 * three parts as one block. Decrypt takes the same steps backwards: it decodes, cuts the bytes at
 * fixed offsets, derives the key again from the stored salt, deciphers and repairs the UTF-8. No
 * state is kept between calls; whatever Decrypt needs besides the passphrase travels in the text.
 */
#include "adsdk/string_cipher.hpp"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <span>
#include <stdexcept>
#include <vector>

#include "adsdk/codec_error.hpp"
#include "adsdk/rijndael.hpp"

namespace EncryptStringSample {
namespace {

constexpr std::size_t kSaltSize = StringCipher::Keysize / 8;
constexpr std::size_t kIvSize = adsdk::Rijndael256::kBlockSize;
// 32 + 32 = 64 bytes. Decrypt's error message spells this number out, so the two change together.
constexpr std::size_t kHeaderSize = kSaltSize + kIvSize;
using Key = std::array<std::uint8_t, adsdk::Rijndael256::kKeySize>;
// Far beyond any configuration text, and within the int lengths the OpenSSL calls take.
constexpr std::size_t kMaxTextSize = std::size_t{1} << 30;

// Holds derived key material and wipes it when the call ends, whichever way it ends.
struct WipedKey {
  Key bytes{};
  // OPENSSL_cleanse rather than memset, because a compiler may drop a plain write to memory that
  // is about to die.
  ~WipedKey() { OPENSSL_cleanse(bytes.data(), bytes.size()); }
};

// The same passphrase and salt give the same key, which is what lets Decrypt rebuild it. The hash,
// the iteration count and the key length are thus part of the stored format: changing one makes
// existing texts undecipherable.
void DeriveKey(std::string_view passPhrase, std::span<const std::uint8_t> salt, Key& key) {
  const int ok =
      PKCS5_PBKDF2_HMAC_SHA1(passPhrase.data(), static_cast<int>(passPhrase.size()), salt.data(),
                             static_cast<int>(salt.size()), StringCipher::DerivationIterations,
                             static_cast<int>(key.size()), key.data());
  // OpenSSL returns 1 on success; without this check the cipher would go on with bytes that were
  // never derived.
  if (ok != 1) throw std::runtime_error("key derivation failed");
}

std::string EncodeBase64(std::span<const std::uint8_t> bytes) {
  // Each started group of 3 bytes becomes 4 characters: 64 bytes give 4 * (66 / 3) = 88. The NUL
  // that EVP_EncodeBlock writes after them lands on the string's own terminator.
  std::string text(4 * ((bytes.size() + 2) / 3), '\0');
  const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), bytes.data(),
                                      static_cast<int>(bytes.size()));
  text.resize(static_cast<std::size_t>(written));
  return text;
}

enum class Base64Class : std::uint8_t { Invalid, Letter, Padding, Blank };

// Built at compile time. Value-initialisation already makes entries Invalid, the enum's zero, and
// c is an int because a byte counter could never reach 256.
constexpr std::array<Base64Class, 256> MakeBase64Classes() {
  std::array<Base64Class, 256> classes{};
  for (int c = 0; c < 256; ++c) {
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                        (c >= '0' && c <= '9') || c == '+' || c == '/';
    const bool blank = c == ' ' || c == '\t' || c == '\r' || c == '\n';
    classes[c] = letter     ? Base64Class::Letter
                 : blank    ? Base64Class::Blank
                 : c == '=' ? Base64Class::Padding
                            : Base64Class::Invalid;
  }
  return classes;
}

constexpr auto kBase64Classes = MakeBase64Classes();

Base64Class ClassOf(char c) {
  // char may be signed, and a byte from 0x80 up would then give a negative index without the cast.
  return kBase64Classes[static_cast<unsigned char>(c)];
}

// Standard alphabet with "=" padding; blanks and line breaks (a stored file's final newline) are
// skipped, anything else out of place is a format error.
std::vector<std::uint8_t> DecodeBase64(std::string_view text) {
  // Checked first, because the length is later narrowed to int for EVP_DecodeBlock.
  if (text.size() > kMaxTextSize) throw FormatError("text is too long to be an encoded text");
  std::size_t letters = 0;
  std::size_t padding = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto kind = ClassOf(text[i]);
    if (kind == Base64Class::Blank) continue;
    if (kind == Base64Class::Padding) {
      ++padding;
    } else if (kind == Base64Class::Invalid || padding != 0) {
      // Also reached by a letter after "=", since padding may stand only at the end. The offset
      // counts the blanks, so it points into the caller's text.
      throw FormatError("text is not valid Base64: unexpected character at offset " +
                        std::to_string(i));
    }
    // Padding is counted here too: "QQ==" gives letters 4 and padding 2, one whole group.
    ++letters;
  }
  // The second test is needed for texts such as "A===", which fill a group but carry three padding
  // characters. An empty text passes as zero groups and is left for Decrypt to reject as too
  // short.
  if (letters % 4 != 0 || padding > 2) {
    throw FormatError("text is not valid Base64: " + std::to_string(letters) + " characters with " +
                      std::to_string(padding) + " padding do not form whole groups of four");
  }
  // Only a text with blanks in it needs a compact copy first.
  std::string compact;
  if (letters != text.size()) {
    compact.reserve(letters);
    for (const char c : text) {
      if (ClassOf(c) != Base64Class::Blank) compact.push_back(c);
    }
    // The view now points into compact, which is therefore declared outside this block and must
    // outlive the decoding.
    text = compact;
  }
  std::vector<std::uint8_t> bytes(letters / 4 * 3);
  const int decoded =
      EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(text.data()),
                      static_cast<int>(text.size()));
  if (decoded < 0) throw FormatError("text is not valid Base64");
  // EVP_DecodeBlock counts the padding as zero bytes.
  bytes.resize(static_cast<std::size_t>(decoded) - padding);
  return bytes;
}

// UTF-8 decoding: well-formed sequences pass through, each ill-formed one becomes U+FFFD, so a
// text deciphered under the wrong passphrase still reaches the caller as valid UTF-8.
std::string DecodeUtf8(std::span<const std::uint8_t> bytes) {
  static constexpr char kReplacement[] = "\xEF\xBF\xBD";
  std::string text;
  // Only a first estimate: a single bad byte grows to the three bytes of the replacement
  // character.
  text.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    // Plain ASCII runs, the bulk of a configuration document, are copied whole.
    std::size_t run = i;
    while (run < bytes.size() && bytes[run] < 0x80) ++run;
    text.append(reinterpret_cast<const char*>(bytes.data() + i), run - i);
    i = run;
    if (i == bytes.size()) break;
    const std::uint8_t lead = bytes[i];
    std::size_t length = 0;
    // Bounds for the second byte only; some leads narrow them below, while later bytes use the
    // full 0x80 to 0xBF.
    std::uint8_t low = 0x80;
    std::uint8_t high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      if (lead == 0xE0) low = 0xA0;   // no overlong forms
      if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
    }
    // Counts the bytes accepted so far. It is 0 when the lead itself cannot start a sequence, such
    // as a stray 0x80 or 0xC0.
    std::size_t good = length == 0 ? 0 : 1;
    while (good != 0 && good < length && i + good < bytes.size()) {
      const std::uint8_t next = bytes[i + good];
      const std::uint8_t min = good == 1 ? low : 0x80;
      const std::uint8_t max = good == 1 ? high : 0xBF;
      if (next < min || next > max) break;
      ++good;
    }
    if (length != 0 && good == length) {
      text.append(reinterpret_cast<const char*>(&bytes[i]), length);
      i += length;
    } else {
      text += kReplacement;
      // Skips just the accepted part, at least one byte so the loop advances. E2 82 41 has good =
      // 2: one replacement, then 41 is read again as the letter A.
      i += good == 0 ? 1 : good;
    }
  }
  return text;
}

}  // namespace

std::array<std::uint8_t, StringCipher::Keysize / 8> StringCipher::Generate256BitsOfRandomEntropy() {
  std::array<std::uint8_t, Keysize / 8> bytes{};
  // RAND_bytes returns 1 on success; otherwise the array must not be used as a salt or iv.
  if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
    throw std::runtime_error("the secure random source failed");
  }
  return bytes;
}

std::string StringCipher::Encrypt(std::string_view plainText, std::string_view passPhrase) {
  // At the limit, ciphertext and header encode to about 1.43 billion characters, still below the
  // int maximum of 2147483647.
  if (plainText.size() > kMaxTextSize) throw std::length_error("text is too long to encrypt");
  const auto salt = Generate256BitsOfRandomEntropy();
  // The same helper serves for the iv because the cipher's block is also 32 bytes.
  const auto iv = Generate256BitsOfRandomEntropy();
  WipedKey key;
  DeriveKey(passPhrase, salt, key.bytes);
  const adsdk::Rijndael256 cipher(key.bytes);
  const auto ciphertext = cipher.EncryptCbc(
      iv, std::span(reinterpret_cast<const std::uint8_t*>(plainText.data()), plainText.size()));

  std::vector<std::uint8_t> all;
  all.reserve(kHeaderSize + ciphertext.size());
  // Salt and iv go first and unencrypted, since Decrypt needs both before it can decipher
  // anything; its offsets depend on this order.
  all.insert(all.end(), salt.begin(), salt.end());
  all.insert(all.end(), iv.begin(), iv.end());
  all.insert(all.end(), ciphertext.begin(), ciphertext.end());
  return EncodeBase64(all);
}

std::string StringCipher::Decrypt(std::string_view cipherText, std::string_view passPhrase) {
  const auto all = DecodeBase64(cipherText);
  // Exactly 64 bytes pass here, and DecryptCbc then refuses the empty ciphertext.
  if (all.size() < kHeaderSize) {
    throw DecryptionError("decoded text of " + std::to_string(all.size()) +
                          " bytes is shorter than its 64-byte salt and initialisation vector");
  }
  const std::span<const std::uint8_t> bytes(all);
  const auto salt = bytes.subspan(0, kSaltSize);
  // The template form of subspan yields a span of fixed length 32, the type DecryptCbc asks for;
  // it does not convert implicitly from a run-time length.
  const auto iv = bytes.subspan<kSaltSize, kIvSize>();
  WipedKey key;
  DeriveKey(passPhrase, salt, key.bytes);
  const adsdk::Rijndael256 cipher(key.bytes);
  return DecodeUtf8(cipher.DecryptCbc(iv, bytes.subspan(kHeaderSize)));
}

}  // namespace EncryptStringSample
