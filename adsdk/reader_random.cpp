#include "adsdk/reader_random.hpp"

#include <random>

#include "engine/math/random.hpp"

namespace OrvAdSdk {

namespace {

// The reader's own stream, derived from the run's seed (again whenever the run is seeded anew)
// unless a caller seeded it itself.
struct ReaderStream {
  std::mt19937 engine;
  bool seededHere = false;
  std::uint64_t runGeneration = ~std::uint64_t{0};
};

ReaderStream& Stream() {
  static ReaderStream stream;
  return stream;
}

std::mt19937& Engine() {
  ReaderStream& stream = Stream();
  if (!stream.seededHere && stream.runGeneration != engine::Random::generation()) {
    stream.runGeneration = engine::Random::generation();
    stream.engine.seed(static_cast<std::uint32_t>(engine::Random::Derive("configuration reader")));
  }
  return stream.engine;
}

}  // namespace

int ReaderRandom::Below(int n) {
  return std::uniform_int_distribution<int>(0, n - 1)(Engine());
}

void ReaderRandom::Seed(std::uint32_t seed) {
  Stream().seededHere = true;
  Stream().engine.seed(seed);
}

}  // namespace OrvAdSdk
