// Random: the run's one seeded random source. Every random draw of the game goes through it or
// through a stream derived from it, so a run is repeatable: the same seed (and the same data
// folder) gives the same run. Headless runs start from kHeadlessSeed unless `--seed N` says
// otherwise; a window run takes its seed from the clock.
//
// A subsystem that needs a stream of its own (so its draws do not shift when another part draws
// more or less) seeds its own generator with Derive:
//   std::mt19937_64 stream{engine::Random::Derive("ad networks")};
// The same run seed and name always give the same stream seed; different names give unrelated
// ones. A stream that should follow a later Seed call re-derives when generation() moves on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace engine {

class Random {
 public:
  // Class-wide state: one value, defined in this class's source file and fresh after its
  // ResetClassState().
  struct State;
  [[nodiscard]] static State& state();

  static constexpr std::uint64_t kHeadlessSeed = 1;

  // Restarts the run's draws (and, through generation(), every derived stream) from `seed`.
  static void Seed(std::uint64_t seed);
  // Seeds from the steady clock and returns the seed taken, so a window run can report it.
  static std::uint64_t SeedFromClock();
  [[nodiscard]] static std::uint64_t seed();
  // Moves on with every Seed call.
  [[nodiscard]] static std::uint64_t generation();

  // Uniform in [0, n); n must be above 0.
  [[nodiscard]] static std::size_t Below(std::size_t n);
  // Uniform in [minInclusive, maxExclusive); the minimum when the range is empty.
  [[nodiscard]] static int Range(int minInclusive, int maxExclusive);
  // Uniform in [0, 1).
  [[nodiscard]] static double Value();

  // The seed of a stream of its own for the subsystem `name`, from the run's seed.
  [[nodiscard]] static std::uint64_t Derive(std::string_view name);

  // Back to kHeadlessSeed, as at the start of the process.
  static void ResetClassState();
};

}  // namespace engine
