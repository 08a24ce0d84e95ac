// Speed of the configuration codec: whole Decrypt of a small and a large document with its two
// parts (key derivation, deciphering) measured apart, and the block cipher's throughput beside
// libmcrypt's rijndael-256 and OpenSSL's AES-256-CBC.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <random>
#include <string>
#include <vector>

#include "adsdk/rijndael.hpp"
#include "adsdk/string_cipher.hpp"
#include "tests/adsdk/mcrypt_reference.hpp"

namespace {

using EncryptStringSample::StringCipher;
// Sixteen characters long. BM_DecryptKeyDerivation passes that length as a bare 16, so the two
// must change together.
constexpr char kPassphrase[] = "Rb6tQ2tx5BlX3hTj";

// Repeats numbered elements until the text is at least the wanted size, then cuts it to exactly
// that size, so the last element may end midway. The ciphers see only bytes, and the exact length
// keeps the reported byte rates true.
std::string Document(std::size_t size) {
  std::string text;
  for (int i = 0; text.size() < size; ++i) {
    text += "<IDs AdmobAppId=\"ca-app-pub-" + std::to_string(i) + "\" AdDelayValue=\"1\"/>\n";
  }
  text.resize(size);
  return text;
}

// The fixed seed makes runs repeatable. Every call restarts the same sequence, so two calls of
// equal size return equal bytes and a shorter result is the beginning of a longer one.
std::vector<std::uint8_t> RandomBytes(std::size_t size) {
  std::mt19937 rng(1);
  std::vector<std::uint8_t> bytes(size);
  for (auto& b : bytes) b = static_cast<std::uint8_t>(rng());
  return bytes;
}

void BM_Decrypt(benchmark::State& state) {
  const auto size = static_cast<std::size_t>(state.range(0));
  // Encrypted once before the timed loop; the rate below counts the document's bytes, not those of
  // the encoded string.
  const auto encoded = StringCipher::Encrypt(Document(size), kPassphrase);
  for (auto _ : state) benchmark::DoNotOptimize(StringCipher::Decrypt(encoded, kPassphrase));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}
BENCHMARK(BM_Decrypt)->Arg(1024)->Arg(64 * 1024)->Unit(benchmark::kMicrosecond);

// The first part of every Decrypt: PBKDF2-HMAC-SHA1, 1000 iterations, independent of size.
void BM_DecryptKeyDerivation(benchmark::State& state) {
  const auto salt = RandomBytes(32);
  std::uint8_t key[32];
  for (auto _ : state) {
    // SHA-1 yields 20 bytes a block, so a 32-byte key takes two blocks of 1000 iterations each.
    PKCS5_PBKDF2_HMAC_SHA1(kPassphrase, 16, salt.data(), 32, 1000, 32, key);
    benchmark::DoNotOptimize(key);
  }
}
BENCHMARK(BM_DecryptKeyDerivation)->Unit(benchmark::kMicrosecond);

// The second part: Base64 is left out; CBC deciphering and the padding check of the document.
void BM_DecryptCipherPart(benchmark::State& state) {
  const auto size = static_cast<std::size_t>(state.range(0));
  const auto key = RandomBytes(32);
  const auto iv = RandomBytes(32);
  const adsdk::Rijndael256 cipher(std::span<const std::uint8_t, 32>(key.data(), 32));
  const auto document = Document(size);
  // Made with the same key and iv that the loop deciphers with, so the padding found there is
  // valid.
  const auto encrypted = cipher.EncryptCbc(
      std::span<const std::uint8_t, 32>(iv.data(), 32),
      std::span(reinterpret_cast<const std::uint8_t*>(document.data()), document.size()));
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        cipher.DecryptCbc(std::span<const std::uint8_t, 32>(iv.data(), 32), encrypted));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}
BENCHMARK(BM_DecryptCipherPart)->Arg(1024)->Arg(64 * 1024)->Unit(benchmark::kMicrosecond);

// A whole number of blocks for both ciphers, 2048 of 32 bytes or 4096 of AES's 16, so the
// throughput runs need no padding.
constexpr std::size_t kThroughputBytes = 64 * 1024;

// Chains the blocks by hand around EncryptBlock, in place: each pass encrypts the output of the
// one before, and the chain block carries over between passes.
void BM_ThroughputOursCbcEncrypt(benchmark::State& state) {
  const auto key = RandomBytes(32);
  auto data = RandomBytes(kThroughputBytes);
  const adsdk::Rijndael256 cipher(std::span<const std::uint8_t, 32>(key.data(), 32));
  std::uint8_t chain[32] = {};
  for (auto _ : state) {
    for (std::size_t offset = 0; offset < data.size(); offset += 32) {
      std::uint8_t* block = data.data() + offset;
      for (int i = 0; i < 32; ++i) block[i] ^= chain[i];
      cipher.EncryptBlock(block, block);
      // The next block is mixed with this ciphertext, so the copy must follow the encryption.
      std::copy(block, block + 32, chain);
    }
    benchmark::DoNotOptimize(data.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kThroughputBytes));
}
BENCHMARK(BM_ThroughputOursCbcEncrypt);

// Deciphers into a separate buffer because each block also needs the ciphertext before it: the
// block at offset 32 is mixed with data[0] to data[31]. The first block has no predecessor and is
// left unmixed.
void BM_ThroughputOursCbcDecrypt(benchmark::State& state) {
  const auto key = RandomBytes(32);
  const auto data = RandomBytes(kThroughputBytes);
  std::vector<std::uint8_t> out(kThroughputBytes);
  const adsdk::Rijndael256 cipher(std::span<const std::uint8_t, 32>(key.data(), 32));
  for (auto _ : state) {
    for (std::size_t offset = 0; offset < data.size(); offset += 32) {
      cipher.DecryptBlock(data.data() + offset, out.data() + offset);
      if (offset != 0) {
        for (int i = 0; i < 32; ++i) out[offset + i] ^= data[offset - 32 + i];
      }
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kThroughputBytes));
}
BENCHMARK(BM_ThroughputOursCbcDecrypt);

// The argument picks the direction: 1 encrypts, 0 decrypts.
void BM_ThroughputMcryptCbc(benchmark::State& state) {
  const bool encrypt = state.range(0) == 1;
  const auto key = RandomBytes(32);
  const auto iv = RandomBytes(32);
  auto data = RandomBytes(kThroughputBytes);
  reference::McryptRijndael256 mcrypt("cbc", key, iv);
  for (auto _ : state) {
    if (encrypt) {
      mcrypt.Encrypt(data);
    } else {
      mcrypt.Decrypt(data);
    }
    benchmark::DoNotOptimize(data.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kThroughputBytes));
}
BENCHMARK(BM_ThroughputMcryptCbc)->ArgName("encrypt")->Arg(1)->Arg(0);

void BM_ThroughputOpenSslAes256Cbc(benchmark::State& state) {
  const bool encrypt = state.range(0) == 1;
  const auto key = RandomBytes(32);
  const auto iv = RandomBytes(16);
  const auto data = RandomBytes(kThroughputBytes);
  // One spare AES block, since an update may write up to a block more than it is given.
  std::vector<std::uint8_t> out(kThroughputBytes + 16);
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  for (auto _ : state) {
    // Starting anew each pass resets the iv and puts the key setup inside the measured time,
    // unlike the runs above, which set their key once before the loop.
    EVP_CipherInit_ex(ctx, EVP_aes_256_cbc(), nullptr, key.data(), iv.data(), encrypt ? 1 : 0);
    // With padding on, a decrypting update would hold back the last block for a final call; with
    // it off, the update alone delivers all 65536 bytes.
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    int written = 0;
    EVP_CipherUpdate(ctx, out.data(), &written, data.data(), static_cast<int>(data.size()));
    benchmark::DoNotOptimize(out.data());
  }
  EVP_CIPHER_CTX_free(ctx);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kThroughputBytes));
}
BENCHMARK(BM_ThroughputOpenSslAes256Cbc)->ArgName("encrypt")->Arg(1)->Arg(0);

}  // namespace
