/*
 * Encrypts and decrypts with Rijndael on 32-byte blocks, chained in CBC mode with padding. The
 * substitution and mixing tables are computed at compile time from field arithmetic. The
 * constructor expands the key into one schedule per direction, and the block methods only read
 * these. The CBC methods add chaining and padding around the block methods. AES has 16-byte
 * blocks, so its output is not interchangeable with this one.
 */
#include "adsdk/rijndael.hpp"

#include <openssl/crypto.h>

#include <cstring>
#include <string>

#include "adsdk/codec_error.hpp"

namespace adsdk {
namespace {

// Arithmetic in GF(2^8) modulo x^8 + x^4 + x^3 + x + 1.
constexpr std::uint8_t XTime(std::uint8_t a) {
  // Doubles a; when bit 7 is shifted out, 0x1b reduces the result back to one byte. 0x57 gives
  // 0xae, and 0xae gives 0x47.
  return static_cast<std::uint8_t>((a << 1) ^ ((a & 0x80) ? 0x1b : 0x00));
}

// Shift-and-add multiplication where adding is XOR: a doubles for each bit of b, so Mul(s, 3) is s
// ^ XTime(s).
constexpr std::uint8_t Mul(std::uint8_t a, std::uint8_t b) {
  std::uint8_t product = 0;
  while (b != 0) {
    if (b & 1) product ^= a;
    a = XTime(a);
    b >>= 1;
  }
  return product;
}

constexpr std::uint8_t Inverse(std::uint8_t a) {
  // a^254 is the multiplicative inverse (and maps 0 to 0, as the S-box needs).
  std::uint8_t result = 1;
  // Square and multiply: 254 is binary 11111110, so the result collects a^2, a^4 and so on up to
  // a^128, whose exponents add up to 254.
  std::uint8_t power = a;
  for (int exponent = 254; exponent != 0; exponent >>= 1) {
    if (exponent & 1) result = Mul(result, power);
    power = Mul(power, power);
  }
  return result;
}

constexpr std::uint8_t RotateLeft8(std::uint8_t v, int n) {
  return static_cast<std::uint8_t>((v << n) | (v >> (8 - n)));
}

struct Tables {
  std::array<std::uint8_t, 256> sbox{};
  std::array<std::uint8_t, 256> inverseSbox{};
  // te[k][x], td[k][x]: SubBytes (or its inverse) and the column mix of one byte entering at
  // row k, as a big-endian column word.
  std::array<std::array<std::uint32_t, 256>, 4> te{};
  std::array<std::array<std::uint32_t, 256>, 4> td{};
};

// Zero is handled apart because shifting a 32-bit value by 32 is undefined.
constexpr std::uint32_t RotateRight32(std::uint32_t v, int n) {
  return n == 0 ? v : (v >> n) | (v << (32 - n));
}

// Row 0 sits in the top byte; Byte reads rows back by the same convention, so the two must change
// together.
constexpr std::uint32_t Column(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2, std::uint8_t b3) {
  return (std::uint32_t{b0} << 24) | (std::uint32_t{b1} << 16) | (std::uint32_t{b2} << 8) | b3;
}

constexpr Tables MakeTables() {
  Tables t;
  for (int x = 0; x < 256; ++x) {
    const auto inv = Inverse(static_cast<std::uint8_t>(x));
    // The S-box's affine step over the inverse. For x = 0 the inverse is 0, which leaves 0x63.
    const auto s = static_cast<std::uint8_t>(inv ^ RotateLeft8(inv, 1) ^ RotateLeft8(inv, 2) ^
                                             RotateLeft8(inv, 3) ^ RotateLeft8(inv, 4) ^ 0x63);
    t.sbox[x] = s;
    t.inverseSbox[s] = static_cast<std::uint8_t>(x);
  }
  // Needs its own pass: the first loop fills inverseSbox in the order of s, so it is complete only
  // once that loop ends.
  for (int x = 0; x < 256; ++x) {
    const auto s = t.sbox[x];
    const auto si = t.inverseSbox[x];
    // MixColumns column (2 1 1 3) and InvMixColumns column (14 9 13 11) for a row-0 byte; the
    // other rows are the same words rotated.
    const auto te0 = Column(Mul(s, 2), s, s, Mul(s, 3));
    const auto td0 = Column(Mul(si, 14), Mul(si, 9), Mul(si, 13), Mul(si, 11));
    for (int k = 0; k < 4; ++k) {
      // Rotating by one byte moves the column down a row: (2 1 1 3) becomes (3 2 1 1) for k = 1.
      t.te[k][x] = RotateRight32(te0, 8 * k);
      t.td[k][x] = RotateRight32(td0, 8 * k);
    }
  }
  return t;
}

constexpr Tables kTables = MakeTables();

// ShiftRows offsets of rows 1, 2 and 3 for an eight-column block (rows move left).
constexpr std::size_t kShift1 = 1;
// Blocks of eight columns shift by 1, 3 and 4, unlike the 1, 2 and 3 of AES.
constexpr std::size_t kShift2 = 3;
constexpr std::size_t kShift3 = 4;
constexpr std::size_t kColumns = 8;

constexpr std::uint8_t Byte(std::uint32_t word, int row) {
  return static_cast<std::uint8_t>(word >> (24 - 8 * row));
}

std::uint32_t SubWord(std::uint32_t w) {
  const auto& s = kTables.sbox;
  return Column(s[Byte(w, 0)], s[Byte(w, 1)], s[Byte(w, 2)], s[Byte(w, 3)]);
}

// Applies the inverse column mix alone, which the constructor needs to adapt round keys for
// decryption.
std::uint32_t InvMixColumn(std::uint32_t w) {
  // td includes the inverse S-box, so undo it first through the S-box.
  const auto& s = kTables.sbox;
  return kTables.td[0][s[Byte(w, 0)]] ^ kTables.td[1][s[Byte(w, 1)]] ^
         kTables.td[2][s[Byte(w, 2)]] ^ kTables.td[3][s[Byte(w, 3)]];
}

using State = std::array<std::uint32_t, kColumns>;

// The block as columns, with the first round key added.
inline State Load(const std::uint8_t* in, const std::uint32_t* rk) {
  State state;
  for (std::size_t c = 0; c < kColumns; ++c) {
    state[c] = Column(in[4 * c], in[4 * c + 1], in[4 * c + 2], in[4 * c + 3]) ^ rk[c];
  }
  return state;
}

inline void Store(const State& state, std::uint8_t* out) {
  for (std::size_t c = 0; c < kColumns; ++c) {
    for (int r = 0; r < 4; ++r) out[4 * c + r] = Byte(state[c], r);
  }
}

// One full round: byte substitution, row shifts by S1..S3 columns, column mix (all three folded
// into the tables) and the round key. Unrolled with constant indices, so the state stays in
// registers.
template <std::size_t S1, std::size_t S2, std::size_t S3>
[[gnu::always_inline]] inline State MixedRound(
    const State& s, const std::array<std::array<std::uint32_t, 256>, 4>& t,
    const std::uint32_t* rk) {
  State next;
#pragma GCC unroll 8
  for (std::size_t c = 0; c < kColumns; ++c) {
    // Each new column draws on four old ones, so the result goes to a separate state. Encrypting,
    // column 7 takes its rows from columns 7, 0, 2 and 3.
    next[c] = t[0][Byte(s[c], 0)] ^ t[1][Byte(s[(c + S1) % kColumns], 1)] ^
              t[2][Byte(s[(c + S2) % kColumns], 2)] ^ t[3][Byte(s[(c + S3) % kColumns], 3)] ^ rk[c];
  }
  return next;
}

template <std::size_t S1, std::size_t S2, std::size_t S3>
[[gnu::always_inline]] inline State LastRound(const State& s,
                                              const std::array<std::uint8_t, 256>& box,
                                              const std::uint32_t* rk) {
  State next;
#pragma GCC unroll 8
  for (std::size_t c = 0; c < kColumns; ++c) {
    next[c] = Column(box[Byte(s[c], 0)], box[Byte(s[(c + S1) % kColumns], 1)],
                     box[Byte(s[(c + S2) % kColumns], 2)], box[Byte(s[(c + S3) % kColumns], 3)]) ^
              rk[c];
  }
  return next;
}

}  // namespace

// Each schedule word is the word one key length earlier XORed with the previous word, which is
// transformed first at certain positions.
Rijndael256::Rijndael256(std::span<const std::uint8_t, kKeySize> key) {
  constexpr std::size_t kKeyWords = kKeySize / 4;
  for (std::size_t i = 0; i < kKeyWords; ++i) {
    encryptKeys_[i] = Column(key[4 * i], key[4 * i + 1], key[4 * i + 2], key[4 * i + 3]);
  }
  std::uint8_t roundConstant = 1;
  for (std::size_t i = kKeyWords; i < kScheduleWords; ++i) {
    auto temp = encryptKeys_[i - 1];
    if (i % kKeyWords == 0) {
      // Rotates left by one byte, substitutes, then adds the round constant to the top byte.
      temp = SubWord((temp << 8) | (temp >> 24)) ^ (std::uint32_t{roundConstant} << 24);
      roundConstant = XTime(roundConstant);
    } else if (i % kKeyWords == 4) {
      // Keys longer than six words get an extra SubWord halfway.
      temp = SubWord(temp);
    }
    encryptKeys_[i] = encryptKeys_[i - kKeyWords] ^ temp;
  }

  // Decryption uses the round keys in reverse. Its table rounds mix columns before adding the key,
  // so the inner keys must be mixed likewise; the first and last keys meet no mix and stay as they
  // are.
  for (int round = 0; round <= kRounds; ++round) {
    const auto* from = &encryptKeys_[(kRounds - round) * kColumns];
    auto* to = &decryptKeys_[round * kColumns];
    const bool outer = round == 0 || round == kRounds;
    for (std::size_t c = 0; c < kColumns; ++c) to[c] = outer ? from[c] : InvMixColumn(from[c]);
  }
}

// Wipes the key material through OPENSSL_cleanse, since a plain memset on a dying object may be
// optimized away.
Rijndael256::~Rijndael256() {
  OPENSSL_cleanse(encryptKeys_.data(), sizeof(encryptKeys_));
  OPENSSL_cleanse(decryptKeys_.data(), sizeof(decryptKeys_));
}

void Rijndael256::EncryptBlock(const std::uint8_t* in, std::uint8_t* out) const {
  const std::uint32_t* rk = encryptKeys_.data();
  // The whole block is read here before Store writes anything, so in and out may be the same
  // buffer, as EncryptCbc has it.
  State state = Load(in, rk);
  for (int round = 1; round < kRounds; ++round) {
    rk += kColumns;
    state = MixedRound<kShift1, kShift2, kShift3>(state, kTables.te, rk);
  }
  // The last round has no MixColumns.
  Store(LastRound<kShift1, kShift2, kShift3>(state, kTables.sbox, rk + kColumns), out);
}

void Rijndael256::DecryptBlock(const std::uint8_t* in, std::uint8_t* out) const {
  // Rows move right when undoing ShiftRows.
  constexpr std::size_t kBack1 = kColumns - kShift1;
  // Moving left by 5 of eight columns equals moving right by 3.
  constexpr std::size_t kBack2 = kColumns - kShift2;
  constexpr std::size_t kBack3 = kColumns - kShift3;
  const std::uint32_t* rk = decryptKeys_.data();
  State state = Load(in, rk);
  for (int round = 1; round < kRounds; ++round) {
    rk += kColumns;
    state = MixedRound<kBack1, kBack2, kBack3>(state, kTables.td, rk);
  }
  Store(LastRound<kBack1, kBack2, kBack3>(state, kTables.inverseSbox, rk + kColumns), out);
}

std::vector<std::uint8_t> Rijndael256::EncryptCbc(std::span<const std::uint8_t, kBlockSize> iv,
                                                  std::span<const std::uint8_t> plain) const {
  // Always between 1 and 32, so the last byte can always tell the length: 5 bytes of text get 27
  // of padding, and 32 bytes get a whole extra block.
  const std::size_t padding = kBlockSize - plain.size() % kBlockSize;
  // Filling the buffer with the padding value up front leaves the right tail once the text is
  // copied over its start.
  std::vector<std::uint8_t> out(plain.size() + padding, static_cast<std::uint8_t>(padding));
  // An empty text may come without any buffer behind it.
  if (!plain.empty()) std::memcpy(out.data(), plain.data(), plain.size());

  const std::uint8_t* chain = iv.data();
  for (std::size_t offset = 0; offset < out.size(); offset += kBlockSize) {
    std::uint8_t* block = out.data() + offset;
    for (std::size_t i = 0; i < kBlockSize; ++i) block[i] ^= chain[i];
    EncryptBlock(block, block);
    // Points into out, where this block is now ciphertext, ready to be mixed into the next.
    chain = block;
  }
  return out;
}

// Reverses EncryptCbc and throws DecryptionError when the length or the padding does not fit.
std::vector<std::uint8_t> Rijndael256::DecryptCbc(std::span<const std::uint8_t, kBlockSize> iv,
                                                  std::span<const std::uint8_t> cipher) const {
  using EncryptStringSample::DecryptionError;
  // Empty input is refused too, as encryption yields at least one block; this also makes
  // out.back() below valid.
  if (cipher.empty() || cipher.size() % kBlockSize != 0) {
    throw DecryptionError("ciphertext length " + std::to_string(cipher.size()) +
                          " is not a positive multiple of 32 bytes");
  }
  std::vector<std::uint8_t> out(cipher.size());
  const std::uint8_t* chain = iv.data();
  for (std::size_t offset = 0; offset < cipher.size(); offset += kBlockSize) {
    std::uint8_t* block = out.data() + offset;
    DecryptBlock(cipher.data() + offset, block);
    for (std::size_t i = 0; i < kBlockSize; ++i) block[i] ^= chain[i];
    // Chains on the ciphertext, not on out, which holds plaintext by now.
    chain = cipher.data() + offset;
  }

  const std::size_t padding = out.back();
  bool valid = padding >= 1 && padding <= kBlockSize;
  // Runs only when the length is in range, which keeps the index inside the last block. Every
  // padding byte must repeat the length.
  for (std::size_t i = 0; valid && i < padding; ++i) {
    valid = out[out.size() - 1 - i] == padding;
  }
  if (!valid) throw DecryptionError("padding is invalid");
  // A text that was empty leaves an empty vector, since its single block is all padding.
  out.resize(out.size() - padding);
  return out;
}

}  // namespace adsdk
