// AdNetworks: what the three simulated ad networks share: the profile that decides what they do,
// their own seeded random stream (so a run is repeatable for a seed), and the delivery of their
// callbacks, which arrive later, on the main thread, at the start of a frame, never inside the
// call that started them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "sdk/ads/ad_kinds.hpp"
#include "sdk/ads/ad_profile.hpp"

namespace sdk::ads {

// How one load ends, drawn from the profile.
struct LoadAnswer {
  bool filled = true;
  std::string error;  // the SDK's error text when not filled
  double latency = 0.0;
};

class AdNetworks {
 public:
  static constexpr std::uint64_t kDefaultSeed = 1;

  static void SetProfile(AdProfile profile);
  [[nodiscard]] static const AdProfile& profile();
  // Lays a fragment over the profile in use; throws ProfileError and changes nothing on a bad one.
  static void MergeProfile(const nlohmann::json& fragment, const std::string& origin);

  // Restarts the networks' random stream from `seed`; without a call (or after Reset) the stream
  // is derived from the run's seed (engine::Random::Derive("ad networks")).
  static void Seed(std::uint64_t seed);
  [[nodiscard]] static std::uint64_t seed();
  // A draw in [0, 1) from the networks' stream.
  [[nodiscard]] static double Draw();

  [[nodiscard]] static UnitBehaviour Behaviour(Network network, Format format,
                                               const std::string& unit);
  // Draws how a load of `unit` ends. An empty unit identifier is always an invalid request.
  [[nodiscard]] static LoadAnswer Answer(Network network, Format format, const std::string& unit);

  // Journals the request with whether it may personalise the ad (the player's consent as the
  // SDK was given it: {"personalised": bool}), draws its answer and delivers it after the drawn
  // latency (journalled as "fill" or "failure"), unless `alive` has expired by then.
  static void Load(Network network, Format format, const std::string& unit, bool personalised,
                   std::weak_ptr<void> alive, std::function<void()> filled,
                   std::function<void(const std::string& error)> failed);

  // Runs `call` at the start of the first frame that is at least `delay` seconds of unscaled time
  // away and after the current one; dropped when `alive` has expired by then.
  static void Later(double delay, std::weak_ptr<void> alive, std::function<void()> call);
  // Queued calls that have not run yet.
  [[nodiscard]] static std::size_t pending();

  // Takes the frame hook off, then a fresh state: the default profile and seed, no queued calls.
  static void ResetClassState();

  struct QueuedCall {
    double due = 0.0;
    std::uint64_t seq = 0;
    std::int64_t frame = 0;  // the frame it was queued in: never run in that frame
    std::weak_ptr<void> alive;
    std::function<void()> call;
  };
  // Class-wide state: one value, fresh at the start of the process and after the sdk's reset.
  // Never destroyed: its queued calls hold the game's callbacks, which end first at exit.
  struct State {
    AdProfile profile;
    std::uint64_t seed = kDefaultSeed;
    std::mt19937_64 random{kDefaultSeed};
    // Unless --ad-seed (Seed) chose one, the stream is derived from the run's seed, again
    // whenever the run is seeded anew.
    bool seededHere = false;
    std::uint64_t runGeneration = ~std::uint64_t{0};
    std::vector<QueuedCall> queue;
    std::uint64_t lastSeq = 0;
    int hook = 0;
  };
  static State& state;
};

}  // namespace sdk::ads
