// The random source of the configuration's picks (popup entry, promoted package), seedable so
// tests can repeat a pick.
#pragma once

#include <cstdint>

namespace OrvAdSdk {

class ReaderRandom {
 public:
  // Uniform in [0, n); n must be positive.
  [[nodiscard]] static int Below(int n);
  static void Seed(std::uint32_t seed);
};

}  // namespace OrvAdSdk
