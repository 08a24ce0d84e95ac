/*
 * Simulates how ad networks answer: a load is journaled, its outcome and latency are settled from
 * the profile at once, and the callback is queued until its time. A frame hook, added with the
 * first queued call, runs due callbacks and then syncs the banner board. Each queued call holds a
 * weak pointer to its owner and is dropped once the owner has gone.
 */
#include "sdk/ads/ad_networks.hpp"

#include <algorithm>
#include <random>
#include <vector>

#include "engine/core/frame_hooks.hpp"
#include "engine/core/time.hpp"
#include "engine/math/random.hpp"
#include "engine/platform/log.hpp"
#include "sdk/ads/ad_journal.hpp"
#include "sdk/ads/banner_board.hpp"
#include "sdk/ads/full_screen_ad.hpp"

namespace sdk::ads {
namespace {

using QueuedCall = AdNetworks::QueuedCall;

// The strict frame test makes a call queued in frame 7 wait for frame 8 even with no delay; the
// tiny tolerance absorbs rounding in the summed time.
bool IsDue(const QueuedCall& q, double now, std::int64_t frame) {
  return q.due <= now + 1e-9 && q.frame < frame;
}

void RunDueCalls() {
  AdNetworks::State& state = AdNetworks::state;
  const double now = engine::Time::unscaledTime();
  const std::int64_t frame = engine::Time::frameCount();
  // Most frames nothing is due: look before moving anything.
  if (std::none_of(state.queue.begin(), state.queue.end(),
                   [&](const QueuedCall& q) { return IsDue(q, now, frame); })) {
    return;
  }
  // Calls queued by the calls run here wait for a later frame.
  std::vector<QueuedCall> due;
  // Due calls leave the queue before any runs, since a callback may queue more and so invalidate
  // iterators into it.
  auto split = std::stable_partition(state.queue.begin(), state.queue.end(),
                                     [&](const auto& q) { return !IsDue(q, now, frame); });
  std::move(split, state.queue.end(), std::back_inserter(due));
  state.queue.erase(split, state.queue.end());
  std::sort(due.begin(), due.end(), [](const QueuedCall& a, const QueuedCall& b) {
    return a.due != b.due ? a.due < b.due : a.seq < b.seq;
  });
  for (QueuedCall& q : due) {
    // Held while the call runs, so a handler that destroys its own ad does not pull it away.
    std::shared_ptr<void> keep = q.alive.lock();
    // Also skips a call whose owner was destroyed by an earlier call of this batch.
    if (!keep) continue;
    // A handler that throws loses its own call only, as an SDK's callback would.
    try {
      q.call();
    } catch (const std::exception& e) {
      engine::Debug::LogError(std::string("Exception in ad network callback: ") + e.what());
    }
  }
}

void RunDue(bool) {
  RunDueCalls();
  // Comes after the callbacks, so banner changes they made are already in.
  BannerBoard::Sync();
}

}  // namespace

AdNetworks::State& AdNetworks::state = *new AdNetworks::State();

void AdNetworks::SetProfile(AdProfile profile) {
  AdNetworks::state.profile = std::move(profile);
}

const AdProfile& AdNetworks::profile() {
  return AdNetworks::state.profile;
}

void AdNetworks::MergeProfile(const nlohmann::json& fragment, const std::string& origin) {
  AdNetworks::state.profile.Merge(fragment, origin);
}

void AdNetworks::Seed(std::uint64_t seed) {
  AdNetworks::state.seed = seed;
  AdNetworks::state.random.seed(seed);
  AdNetworks::state.seededHere = true;
}

namespace {
// Reseeds only when the engine's random generation has changed, so draws continue one sequence in
// between; a seed set through Seed() stops this.
AdNetworks::State& SeededState() {
  AdNetworks::State& state = AdNetworks::state;
  if (!state.seededHere && state.runGeneration != engine::Random::generation()) {
    state.runGeneration = engine::Random::generation();
    state.seed = engine::Random::Derive("ad networks");
    state.random.seed(state.seed);
  }
  return state;
}
}  // namespace

std::uint64_t AdNetworks::seed() {
  return SeededState().seed;
}

double AdNetworks::Draw() {
  return std::uniform_real_distribution<double>(0.0, 1.0)(SeededState().random);
}

UnitBehaviour AdNetworks::Behaviour(Network network, Format format, const std::string& unit) {
  return AdNetworks::state.profile.Lookup(network, format, unit);
}

// Latency is drawn before fill, and only an open outcome uses a draw. With latency 0.5 to 1.5 and
// fill 0.3, draws of 0.25 and 0.6 give 0.75 seconds and no fill.
LoadAnswer AdNetworks::Answer(Network network, Format format, const std::string& unit) {
  UnitBehaviour b = Behaviour(network, format, unit);
  LoadAnswer answer;
  answer.latency = b.latencyMin;
  if (b.latencyMax > b.latencyMin) answer.latency += Draw() * (b.latencyMax - b.latencyMin);
  LoadFailure failure = b.failure;
  if (unit.empty()) {
    answer.filled = false;
    failure = LoadFailure::InvalidRequest;
    // An empty unit fails whatever the profile says, with the network's own text instead of the
    // profile's.
    b.error.reset();
  } else if (b.fill >= 1.0) {
    answer.filled = true;
  } else if (b.fill <= 0.0) {
    answer.filled = false;
  } else {
    answer.filled = Draw() < b.fill;
  }
  if (!answer.filled) answer.error = b.error.value_or(ErrorText(network, failure));
  return answer;
}

void AdNetworks::Load(Network network, Format format, const std::string& unit, bool personalised,
                      std::weak_ptr<void> alive, std::function<void()> filled,
                      std::function<void(const std::string&)> failed) {
  AdJournal::Record(network, format, unit, "request", {{"personalised", personalised}});
  LoadAnswer answer = Answer(network, format, unit);
  // The answer is already fixed, so a profile changed during the wait does not affect it. If the
  // owner goes first, the outcome is not journaled either.
  Later(answer.latency, std::move(alive),
        [network, format, unit, answer, filled = std::move(filled), failed = std::move(failed)] {
          if (answer.filled) {
            AdJournal::Record(network, format, unit, "fill");
            if (filled) filled();
          } else {
            AdJournal::Record(network, format, unit, "failure", answer.error);
            if (failed) failed(answer.error);
          }
        });
}

void AdNetworks::Later(double delay, std::weak_ptr<void> alive, std::function<void()> call) {
  if (state.hook == 0) state.hook = engine::FrameHooks::Add(RunDue);
  state.queue.push_back({engine::Time::unscaledTime() + std::max(0.0, delay), ++state.lastSeq,
                         engine::Time::frameCount(), std::move(alive), std::move(call)});
}

std::size_t AdNetworks::pending() {
  return AdNetworks::state.queue.size();
}

void AdNetworks::ResetClassState() {
  // The hook id lives in the state, so the hook must go before the reset; otherwise the next
  // queued call would add a second one.
  if (state.hook != 0) engine::FrameHooks::Remove(state.hook);
  state = {};
}

}  // namespace sdk::ads
