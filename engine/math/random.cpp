/*
 * Draws random numbers for the whole program from one 64-bit Mersenne Twister held in a single
 * shared state. Each draw advances that generator, so the results depend on the seed and on the
 * order of draws before them. Derive stands apart: it hashes a name with the current seed and
 * leaves the generator untouched. Reseeding or resetting raises a generation count, by which
 * holders of derived values can notice the change.
 */
#include "engine/math/random.hpp"

#include <chrono>
#include <random>
#include <stdexcept>
#include <string>

namespace engine {

struct Random::State {
  std::uint64_t seed = Random::kHeadlessSeed;
  std::uint64_t generation = 0;
  std::mt19937_64 generator{Random::kHeadlessSeed};
};

Random::State& Random::state() {
  // Made on first use: the layers above reach the engine from their static initialisers.
  static State value;
  return value;
}

namespace {

// SplitMix64's finaliser: spreads nearby inputs (seed 1 and 2) over unrelated outputs.
std::uint64_t Mix(std::uint64_t x) {
  x += 0x9e3779b97f4a7c15ull;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
  return x ^ (x >> 31);
}

// FNV-1a over the name's bytes.
std::uint64_t HashName(std::string_view name) {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (char c : name) {
    // Without the cast, a signed char from 0x80 up would sign-extend and change the hash between
    // platforms.
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3ull;
  }
  return hash;
}

}  // namespace

void Random::Seed(std::uint64_t seed) {
  Random::State& state = Random::state();
  state.seed = seed;
  state.generator.seed(seed);
  ++state.generation;
}

std::uint64_t Random::SeedFromClock() {
  auto now = std::chrono::steady_clock::now().time_since_epoch().count();
  std::uint64_t seed = Mix(static_cast<std::uint64_t>(now));
  Seed(seed);
  return seed;
}

std::uint64_t Random::seed() {
  return Random::state().seed;
}

std::uint64_t Random::generation() {
  return Random::state().generation;
}

std::size_t Random::Below(std::size_t n) {
  if (n == 0) throw std::invalid_argument("Random::Below: the count must be above 0");
  return std::uniform_int_distribution<std::size_t>(0, n - 1)(Random::state().generator);
}

int Random::Range(int minInclusive, int maxExclusive) {
  // An empty or reversed range returns its lower bound without advancing the generator; Range(0,
  // 3) draws 0, 1 or 2.
  if (maxExclusive <= minInclusive) return minInclusive;
  return std::uniform_int_distribution<int>(minInclusive,
                                            maxExclusive - 1)(Random::state().generator);
}

double Random::Value() {
  return std::uniform_real_distribution<double>(0.0, 1.0)(Random::state().generator);
}

std::uint64_t Random::Derive(std::string_view name) {
  return Mix(Random::state().seed ^ Mix(HashName(name)));
}

void Random::ResetClassState() {
  // Read before the assignment below zeroes it, so the count never repeats: 3 becomes 4, not 1.
  std::uint64_t generation = Random::state().generation;
  Random::state() = Random::State{};
  // Streams that follow the run's seed see the change.
  Random::state().generation = generation + 1;
}

}  // namespace engine
