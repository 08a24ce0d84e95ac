/*
 * Checks the 256-bit-block Rijndael cipher against fixed vectors and against libmcrypt, which
 * serves as an independent second implementation. Single blocks come first: known answers, then
 * random keys, encrypted and decrypted again. CBC with padding follows, where the test pads by
 * hand before calling mcrypt and expects EncryptCbc to have added the same bytes itself. The last
 * test builds ciphertexts with chosen final bytes and requires DecryptCbc to throw DecryptionError
 * for bad lengths and padding. Random inputs come from generators with constant seeds, so a
 * failing trial can be run again.
 */
#include "adsdk/rijndael.hpp"

#include <gtest/gtest.h>

#include <random>
#include <span>

#include "adsdk/codec_error.hpp"
#include "tests/adsdk/mcrypt_reference.hpp"
#include "tests/adsdk/test_bytes.hpp"

namespace {

using adsdk::Rijndael256;
using testbytes::FromHex;
using testbytes::ToHex;

// Views the first 32 bytes of a vector as the fixed-size span the cipher takes for keys and ivs.
// The size isn't checked, so the vector must hold at least 32 bytes, and it must outlive the span,
// which copies nothing.
std::span<const std::uint8_t, 32> Fixed(const std::vector<std::uint8_t>& bytes) {
  return std::span<const std::uint8_t, 32>(bytes.data(), 32);
}

// Takes block by value and encrypts that copy in place, so the caller's vector stays as it was.
// With times above 1, each pass encrypts the result of the previous one.
std::vector<std::uint8_t> EncryptOne(const std::vector<std::uint8_t>& key,
                                     std::vector<std::uint8_t> block, int times = 1) {
  const Rijndael256 cipher(Fixed(key));
  for (int i = 0; i < times; ++i) cipher.EncryptBlock(block.data(), block.data());
  return block;
}

struct KnownAnswer {
  const char* source;
  const char* key;
  const char* plain;
  const char* cipher;
  int iterations;  // the vector encrypts its own output this many times
};

// Published 256-bit block, 256-bit key vectors; the last row is libmcrypt's answer for
// key and block 00 01 .. 1f, pinned so a regression shows even without the library.
const KnownAnswer kKnownAnswers[] = {
    {"Gladman / Daemen-Rijmen 256/256",
     "2b7e151628aed2a6abf7158809cf4f3c762e7160f38b4da56a784d9045190cfe",
     "3243f6a8885a308d313198a2e03707344a4093822299f31d0082efa98ec4e6c8",
     "a49406115dfb30a40418aafa4869b7c6a886ff31602a7dd19c889dc64f7e4e7a", 1},
    {"NESSIE Rijndael-256-256 set 1 vector 0",
     "8000000000000000000000000000000000000000000000000000000000000000",
     "0000000000000000000000000000000000000000000000000000000000000000",
     "e62abce069837b65309be4eda2c0e149fe56c07b7082d3287f592c4a4927a277", 1},
    {"NESSIE Rijndael-256-256 set 1 vector 0, iterated 1000 times",
     "8000000000000000000000000000000000000000000000000000000000000000",
     "0000000000000000000000000000000000000000000000000000000000000000",
     "16990d2f01f21a61678538bd10f1f231a1dcb8d4e73cddf6a33b5b5fa2368e14", 1000},
    {"libmcrypt rijndael-256, counting key and block",
     "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
     "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
     "623d2bd4ca3796dc3d02ecf2f37fb637fd3da58509cebb67ab9265b04db51e7d", 1},
};

// Each row is checked three ways: our encryption against the vector, our decryption back to the
// plain block, and mcrypt against the same vector. A failure of the last check alone points at the
// row or the library and not at our cipher.
TEST(Rijndael256, KnownAnswersEncryptAndDecrypt) {
  for (const auto& row : kKnownAnswers) {
    SCOPED_TRACE(row.source);
    const auto key = FromHex(row.key);
    const auto encrypted = EncryptOne(key, FromHex(row.plain), row.iterations);
    EXPECT_EQ(ToHex(encrypted), row.cipher);

    const Rijndael256 cipher(Fixed(key));
    auto block = encrypted;
    // Undoes the iterated encryption one pass at a time, so the 1000-fold row needs 1000
    // decryptions to get back to its plain block.
    for (int i = 0; i < row.iterations; ++i) cipher.DecryptBlock(block.data(), block.data());
    EXPECT_EQ(ToHex(block), row.plain);

    reference::McryptRijndael256 mcrypt("ecb", key);
    auto theirs = FromHex(row.plain);
    for (int i = 0; i < row.iterations; ++i) mcrypt.Encrypt(theirs);
    EXPECT_EQ(ToHex(theirs), row.cipher) << "the reference library disagrees with the vector";
  }
}

TEST(Rijndael256, SingleBlocksMatchMcryptOverRandomKeys) {
  std::mt19937 rng(20261223);
  for (int trial = 0; trial < 500; ++trial) {
    const auto key = testbytes::Random(rng, 32);
    const auto plain = testbytes::Random(rng, 32);
    reference::McryptRijndael256 mcrypt("ecb", key);
    auto theirs = plain;
    mcrypt.Encrypt(theirs);
    const auto ours = EncryptOne(key, plain);
    ASSERT_EQ(ToHex(ours), ToHex(theirs)) << "trial " << trial;

    std::vector<std::uint8_t> back(32);
    Rijndael256(Fixed(key)).DecryptBlock(ours.data(), back.data());
    ASSERT_EQ(back, plain) << "trial " << trial;
  }
}

TEST(Rijndael256, CbcWithPaddingMatchesMcryptOverRandomTexts) {
  std::mt19937 rng(7);
  // Trials 0 to 99 use their own number as the length, which takes in 0, 31, 32, 33, 63, 64 and
  // 65; later ones draw from 0 to 300.
  std::uniform_int_distribution<std::size_t> length(0, 300);
  for (int trial = 0; trial < 300; ++trial) {
    // Lengths on and next to block boundaries matter most for the padding.
    const std::size_t size = trial < 100 ? static_cast<std::size_t>(trial) : length(rng);
    const auto key = testbytes::Random(rng, 32);
    const auto iv = testbytes::Random(rng, 32);
    const auto plain = testbytes::Random(rng, size);
    const Rijndael256 cipher(Fixed(key));
    const auto ours = cipher.EncryptCbc(Fixed(iv), plain);

    auto padded = plain;
    // The padding is 1 to 32 bytes, each holding the count: length 31 gets one byte 0x01, while
    // lengths 0 and 32 get a whole block of 0x20.
    const std::size_t padding = 32 - size % 32;
    padded.insert(padded.end(), padding, static_cast<std::uint8_t>(padding));
    reference::McryptRijndael256 mcrypt("cbc", key, iv);
    mcrypt.Encrypt(padded);
    ASSERT_EQ(ToHex(ours), ToHex(padded)) << "length " << size;

    ASSERT_EQ(cipher.DecryptCbc(Fixed(iv), ours), plain) << "length " << size;
  }
}

TEST(Rijndael256, DecryptCbcRejectsBadLengthsAndPadding) {
  const std::vector<std::uint8_t> key(32, 0x11);
  const std::vector<std::uint8_t> zeroIv(32, 0);
  const Rijndael256 cipher(Fixed(key));
  // A one-block ciphertext whose deciphered block is exactly `last` under a zero iv.
  auto blockEndingWith = [&](std::vector<std::uint8_t> tail) {
    // The filler 0x41 is 65, above the largest padding length of 32, so it can't pass for padding
    // itself.
    std::vector<std::uint8_t> block(32, 0x41);
    std::copy(tail.begin(), tail.end(), block.end() - static_cast<std::ptrdiff_t>(tail.size()));
    cipher.EncryptBlock(block.data(), block.data());
    return block;
  };
  struct Case {
    const char* name;
    std::vector<std::uint8_t> cipher;
    const char* message;
  };
  // The last byte gives the padding length: 0x21 is 33 and exceeds the block, a final 0x03 needs
  // three equal bytes but finds 0x02, and a final 0x04 finds 0x41 in fourth place from the end.
  const Case cases[] = {
      {"empty", {}, "not a positive multiple of 32"},
      {"short block", std::vector<std::uint8_t>(31, 0), "not a positive multiple of 32"},
      {"block and a byte", std::vector<std::uint8_t>(33, 0), "not a positive multiple of 32"},
      {"padding byte zero", blockEndingWith({0x00}), "padding"},
      {"padding beyond the block", blockEndingWith({0x21}), "padding"},
      {"padding bytes disagree", blockEndingWith({0x02, 0x03, 0x03}), "padding"},
      {"padding run too short", blockEndingWith({0x41, 0x04, 0x04, 0x04}), "padding"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      (void)cipher.DecryptCbc(Fixed(zeroIv), c.cipher);
      ADD_FAILURE() << "accepted";
    } catch (const EncryptStringSample::DecryptionError& error) {
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
    }
  }
  // A full block of padding is valid and leaves nothing.
  EXPECT_TRUE(
      cipher.DecryptCbc(Fixed(zeroIv), blockEndingWith(std::vector<std::uint8_t>(32, 32))).empty());
}

}  // namespace
