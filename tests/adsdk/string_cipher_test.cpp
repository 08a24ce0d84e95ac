/*
 * Checks the text encryption from both sides: StringCipher must read its own output, and a second
 * implementation built here from OpenSSL and libmcrypt must agree with it. The encoded form is
 * Base64 over a 32-byte salt, a 32-byte iv and the CBC ciphertext, and the key is derived from the
 * passphrase and that salt. ReferenceEncrypt builds such a text with a fixed salt and iv, so its
 * result is repeatable, and it also lets a test feed in chosen bytes. Malformed Base64 must raise
 * FormatError, while well-formed Base64 that can't be deciphered must raise DecryptionError.
 */
#include "adsdk/string_cipher.hpp"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <random>

#include "adsdk/codec_error.hpp"
#include "tests/adsdk/mcrypt_reference.hpp"
#include "tests/adsdk/test_bytes.hpp"

namespace {

using EncryptStringSample::DecryptionError;
using EncryptStringSample::FormatError;
using EncryptStringSample::StringCipher;

constexpr char kPassphrase[] = "Qw4rCm8lNr0zXu5K";

std::vector<std::uint8_t> Bytes(std::string_view text) {
  return {text.begin(), text.end()};
}

// Derives the 32-byte key with PBKDF2-HMAC-SHA1 over 1000 rounds. StringCipher must use the same
// hash, round count and key length, or the cross-checks against the reference fail.
std::vector<std::uint8_t> Pbkdf2(std::string_view passphrase, std::span<const std::uint8_t> salt) {
  std::vector<std::uint8_t> key(32);
  EXPECT_EQ(
      PKCS5_PBKDF2_HMAC_SHA1(passphrase.data(), static_cast<int>(passphrase.size()), salt.data(),
                             static_cast<int>(salt.size()), 1000, 32, key.data()),
      1);
  return key;
}

std::string Base64(const std::vector<std::uint8_t>& bytes) {
  // EVP_EncodeBlock writes a terminating NUL after the text, hence the extra byte; the resize then
  // cuts to the returned length, which leaves the NUL out. 96 bytes give 128 characters in a
  // buffer of 129.
  std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  text.resize(
      static_cast<std::size_t>(EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                                               bytes.data(), static_cast<int>(bytes.size()))));
  return text;
}

std::vector<std::uint8_t> Unbase64(const std::string& text) {
  std::vector<std::uint8_t> bytes(text.size());
  const int n = EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                static_cast<int>(text.size()));
  EXPECT_GE(n, 0);
  // EVP_DecodeBlock returns three bytes for each group of four, counting the zeros that stand in
  // for '='. 64 bytes encode to 88 characters ending in "==", which decode to 66, and taking off
  // two gives 64 again.
  bytes.resize(static_cast<std::size_t>(n) - std::count(text.end() - 2, text.end(), '='));
  return bytes;
}

// An encoded text produced without our block cipher: OpenSSL's PBKDF2 and Base64 around
// libmcrypt's Rijndael-256 CBC, with a fixed salt and iv.
std::string ReferenceEncrypt(std::string_view plain, std::string_view passphrase,
                             std::uint8_t saltByte = 0x5a, std::uint8_t ivByte = 0xa5) {
  const std::vector<std::uint8_t> salt(32, saltByte);
  const std::vector<std::uint8_t> iv(32, ivByte);
  auto data = Bytes(plain);
  const std::size_t padding = 32 - data.size() % 32;
  data.insert(data.end(), padding, static_cast<std::uint8_t>(padding));
  reference::McryptRijndael256 mcrypt("cbc", Pbkdf2(passphrase, salt), iv);
  mcrypt.Encrypt(data);
  std::vector<std::uint8_t> all(salt);
  all.insert(all.end(), iv.begin(), iv.end());
  all.insert(all.end(), data.begin(), data.end());
  return Base64(all);
}

// The 32-byte entry fills a block exactly and so gains a whole block of padding; the last entry
// has multi-byte characters, where the padding must count bytes and not characters.
const char* kTexts[] = {
    "",
    "a",
    "exactly thirty-two bytes long!!!",
    "<IDs AdmobAppId=\"ca-app-pub-0000\" AUR=\"http://127.0.0.1:8080/a.xml\"/>\n\r\n",
    "Grüße aus Köln — 東京タワー — 🚀🤖",
};

TEST(StringCipher, RoundTripsAndMatchesTheReferenceFormat) {
  for (const char* text : kTexts) {
    SCOPED_TRACE(text);
    const auto encoded = StringCipher::Encrypt(text, kPassphrase);
    EXPECT_EQ(StringCipher::Decrypt(encoded, kPassphrase), text);

    // Our output read back through the reference pieces.
    const auto all = Unbase64(encoded);
    // Salt, iv and one padded block are the least a valid text can hold, 32 + 32 + 32 bytes;
    // stopping here keeps the slices below inside the vector.
    ASSERT_GE(all.size(), 96u);
    const std::vector<std::uint8_t> salt(all.begin(), all.begin() + 32);
    const std::vector<std::uint8_t> iv(all.begin() + 32, all.begin() + 64);
    std::vector<std::uint8_t> body(all.begin() + 64, all.end());
    reference::McryptRijndael256 mcrypt("cbc", Pbkdf2(kPassphrase, salt), iv);
    mcrypt.Decrypt(body);
    const std::size_t padding = body.back();
    ASSERT_TRUE(padding >= 1 && padding <= 32);
    EXPECT_EQ(std::string(body.begin(), body.end() - static_cast<std::ptrdiff_t>(padding)), text);

    // The reference's output read by us.
    EXPECT_EQ(StringCipher::Decrypt(ReferenceEncrypt(text, kPassphrase), kPassphrase), text);
  }
  // A larger document crosses many blocks.
  std::string large;
  for (int i = 0; i < 3000; ++i) large += "<IDs id=\"" + std::to_string(i) + "\"/>\n";
  EXPECT_EQ(StringCipher::Decrypt(StringCipher::Encrypt(large, kPassphrase), kPassphrase), large);
}

TEST(StringCipher, EmptyTextIsSaltIvAndOnePaddingBlock) {
  const auto encoded = StringCipher::Encrypt("", kPassphrase);
  EXPECT_EQ(Unbase64(encoded).size(), 96u);
  EXPECT_EQ(encoded.size(), 128u);
  EXPECT_EQ(encoded.find_first_of("\r\n"), std::string::npos);
  EXPECT_EQ(StringCipher::Decrypt(encoded, kPassphrase), "");
  // A text view with no buffer at all (checked by the sanitizer build).
  EXPECT_EQ(
      StringCipher::Decrypt(StringCipher::Encrypt(std::string_view(), kPassphrase), kPassphrase),
      "");
}

TEST(StringCipher, EveryEncryptionUsesFreshSaltAndIv) {
  const auto first = StringCipher::Encrypt("same text", kPassphrase);
  const auto second = StringCipher::Encrypt("same text", kPassphrase);
  EXPECT_NE(first, second);
  const auto a = Unbase64(first);
  const auto b = Unbase64(second);
  // Salt and iv are compared separately, because one fresh value alone would already make the two
  // encoded texts differ.
  EXPECT_NE(std::vector(a.begin(), a.begin() + 32), std::vector(b.begin(), b.begin() + 32));
  EXPECT_NE(std::vector(a.begin() + 32, a.begin() + 64),
            std::vector(b.begin() + 32, b.begin() + 64));
  EXPECT_EQ(StringCipher::Decrypt(first, kPassphrase), "same text");
  EXPECT_EQ(StringCipher::Decrypt(second, kPassphrase), "same text");

  EXPECT_NE(StringCipher::Generate256BitsOfRandomEntropy(),
            StringCipher::Generate256BitsOfRandomEntropy());
}

TEST(StringCipher, BlanksAndLineBreaksInTheEncodedTextAreSkipped) {
  auto encoded = StringCipher::Encrypt("stored with a final newline", kPassphrase);
  // The later position goes in first, so that 76 still counts in the unchanged text; inserting at
  // 10 first would shift it by two.
  encoded.insert(76, "\r\n");
  encoded.insert(10, " \t");
  encoded += "\n";
  EXPECT_EQ(StringCipher::Decrypt(encoded, kPassphrase), "stored with a final newline");
}

TEST(StringCipher, TextThatIsNotBase64IsAFormatError) {
  const auto good = StringCipher::Encrypt("x", kPassphrase);
  // Replacing the first or last group keeps the length a multiple of four, so those rejections
  // must come from the characters themselves. The explicit length 1 in the last row keeps the NUL,
  // which a plain literal would drop.
  const std::string cases[] = {
      "abc",  // not whole groups of four
      good.substr(0, good.size() - 1),
      "ab!d" + good.substr(4),  // outside the alphabet
      "ab-_" + good.substr(4),  // URL-safe alphabet is not accepted
      "ab=d" + good.substr(4),  // padding inside the text
      good.substr(0, good.size() - 4) + "A===",
      good + std::string("\0", 1),
  };
  for (const auto& text : cases) {
    SCOPED_TRACE(text);
    EXPECT_THROW((void)StringCipher::Decrypt(text, kPassphrase), FormatError);
  }
}

TEST(StringCipher, UndecipherableTextsAreDecryptionErrors) {
  struct Case {
    const char* name;
    std::string text;
    const char* message;
  };
  // 63 bytes can't hold salt and iv, 64 leave an empty ciphertext, and 95 leave 31 bytes. The
  // wrong-passphrase row uses the fixed salt and iv so that it fails the same way on each run;
  // with random ones a garbled last byte of 0x01 would now and then pass as padding.
  const Case cases[] = {
      {"nothing at all", "", "shorter than"},
      {"63 bytes", Base64(std::vector<std::uint8_t>(63, 1)), "shorter than"},
      {"salt and iv only", Base64(std::vector<std::uint8_t>(64, 1)), "multiple of 32"},
      {"part of a block", Base64(std::vector<std::uint8_t>(64 + 31, 1)), "multiple of 32"},
      {"wrong passphrase", ReferenceEncrypt("<IDs AdmobAppId=\"x\"/>", "Another16CharPass"),
       "padding"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      (void)StringCipher::Decrypt(c.text, kPassphrase);
      ADD_FAILURE() << "accepted";
    } catch (const DecryptionError& error) {
      const std::string message = error.what();
      EXPECT_NE(message.find(c.message), std::string::npos) << message;
      EXPECT_EQ(message.find(kPassphrase), std::string::npos);
      EXPECT_STREQ(error.Kind(), "decryption error");
    }
  }
}

TEST(StringCipher, DecryptedBytesAreDecodedAsUtf8) {
  // Ill-formed sequences each become U+FFFD; well-formed ones pass untouched.
  struct Case {
    std::string plain;
    std::string decoded;
  };
  const std::string r = "\xEF\xBF\xBD";
  // The number of replacements varies: E2 82 is a valid start cut short and yields one, while in
  // ED A0 80 the second byte can't follow the first, so the three bytes are replaced one by one.
  // The "\xFF" stands apart from "a" because the hex escape would otherwise take the letter as a
  // digit.
  const Case cases[] = {
      {"ok \xC3\xA9 \xF0\x9F\x9A\x80", "ok \xC3\xA9 \xF0\x9F\x9A\x80"},
      {"\xFF"
       "a",
       r + "a"},
      {"\xC0\x80", r + r},                  // overlong NUL
      {"\xED\xA0\x80", r + r + r},          // surrogate half
      {"\xE2\x82", r},                      // cut short at the end
      {"\xE2\x82x", r + "x"},               // cut short before a letter
      {"\xF4\x90\x80\x80", r + r + r + r},  // above U+10FFFF
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.plain);
    EXPECT_EQ(StringCipher::Decrypt(ReferenceEncrypt(c.plain, kPassphrase), kPassphrase),
              c.decoded);
  }
}

}  // namespace
