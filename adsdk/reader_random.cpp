#include "adsdk/reader_random.hpp"

#include <random>

namespace OrvAdSdk {

namespace {

std::mt19937& Engine() {
  static std::mt19937 engine{std::random_device{}()};
  return engine;
}

}  // namespace

int ReaderRandom::Below(int n) {
  return std::uniform_int_distribution<int>(0, n - 1)(Engine());
}

void ReaderRandom::Seed(std::uint32_t seed) {
  Engine().seed(seed);
}

}  // namespace OrvAdSdk
