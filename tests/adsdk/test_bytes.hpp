// Byte helpers shared by the codec tests: hex fixtures and seeded random buffers.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace testbytes {

// Reads two digits at a time and ignores an odd last one, so "abc" gives the single byte 0xab. A
// pair such as "zz" makes std::stoi throw.
inline std::vector<std::uint8_t> FromHex(std::string_view hex) {
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes.push_back(
        static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  }
  return bytes;
}

inline std::string ToHex(const std::vector<std::uint8_t>& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (auto b : bytes) {
    hex.push_back(kDigits[b >> 4]);
    hex.push_back(kDigits[b & 15]);
  }
  return hex;
}

inline std::vector<std::uint8_t> Random(std::mt19937& rng, std::size_t size) {
  // Draws int because the standard doesn't allow uint8_t as the distribution's type; the cast is
  // exact for 0 to 255.
  std::uniform_int_distribution<int> byte(0, 255);
  std::vector<std::uint8_t> bytes(size);
  for (auto& b : bytes) b = static_cast<std::uint8_t>(byte(rng));
  return bytes;
}

}  // namespace testbytes
