// Per-frame cost of many active behaviours with an empty Update, against a plain loop of virtual
// calls over the same objects, and the heap allocations a steady frame makes (allocs_per_frame).
// Counters: ns_per_behaviour (one frame / behaviours) and ratio_to_plain_loop (frame time / plain
// loop time), both the best of their runs.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "bench/allocation_counter.hpp"
#include "engine/class_state.hpp"
#include "engine/core/behaviour.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/routine.hpp"
#include "engine/platform/log.hpp"

namespace {

class Idle : public engine::Behaviour {
 public:
  void Update() override {}
};

std::vector<engine::Behaviour*> Populate(int count) {
  engine::Debug::SetConsole(false);
  engine::ResetAllClassState();
  std::vector<engine::Behaviour*> all;
  all.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    all.push_back(engine::GameObject::Create("Idle")->AddComponent<Idle>());
  }
  engine::Engine::Step();  // every Start is behind us
  return all;
}

// Seconds per pass of the plain loop, best of a few runs.
double PlainLoopSeconds(const std::vector<engine::Behaviour*>& all) {
  double best = 1e9;
  for (int run = 0; run < 7; ++run) {
    auto start = std::chrono::steady_clock::now();
    constexpr int kPasses = 20;
    for (int pass = 0; pass < kPasses; ++pass) {
      for (engine::Behaviour* b : all) b->Update();
      benchmark::ClobberMemory();
    }
    double s =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / kPasses;
    best = std::min(best, s);
  }
  return best;
}

void BM_FrameWithIdleBehaviours(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  std::vector<engine::Behaviour*> all = Populate(count);
  double frameBest = 1e9;
  long allocationsBefore = benchsupport::Allocations();
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    engine::Engine::Step();
    frameBest = std::min(
        frameBest, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  long allocations = benchsupport::Allocations() - allocationsBefore;
  double plain = PlainLoopSeconds(all);
  state.counters["allocs_per_frame"] =
      static_cast<double>(allocations) / static_cast<double>(state.iterations());
  state.counters["ns_per_behaviour"] = frameBest * 1e9 / count;
  state.counters["plain_ns_per_behaviour"] = plain * 1e9 / count;
  state.counters["ratio_to_plain_loop"] = frameBest / plain;
  engine::ResetAllClassState();
}

void BM_PlainVirtualLoop(benchmark::State& state) {
  std::vector<engine::Behaviour*> all = Populate(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    for (engine::Behaviour* b : all) b->Update();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  engine::ResetAllClassState();
}

// Routines that wake every frame or test a condition every frame: their waits come and go
// through the routine pool and the wait lists, which must not allocate once warmed up.
class Waiter : public engine::Behaviour {
 public:
  engine::Routine EveryFrame() {
    for (;;) co_await engine::NextFrame{};
  }
  // The captures are larger than a std::function keeps inline.
  engine::Routine UntilReleased(const bool* released, double a, double b) {
    co_await engine::WaitUntil{[released, a, b] { return *released || a + b > 1e300; }};
  }
};

void BM_FrameWithBusyRoutines(benchmark::State& state) {
  engine::Debug::SetConsole(false);
  engine::ResetAllClassState();
  auto* waiter = engine::GameObject::Create("Waiter")->AddComponent<Waiter>();
  bool released = false;
  for (int64_t i = 0; i < state.range(0); ++i) {
    waiter->StartCoroutine(waiter->EveryFrame());
    waiter->StartCoroutine(waiter->UntilReleased(&released, 1.0, static_cast<double>(i)));
  }
  for (int warm = 0; warm < 3; ++warm) engine::Engine::Step();
  long allocationsBefore = benchsupport::Allocations();
  for (auto _ : state) engine::Engine::Step();
  long allocations = benchsupport::Allocations() - allocationsBefore;
  state.counters["allocs_per_frame"] =
      static_cast<double>(allocations) / static_cast<double>(state.iterations());
  state.counters["routines"] = static_cast<double>(2 * state.range(0));
  // The condition waits end on their own before the reset drops the routines.
  released = true;
  engine::Engine::Step();
  engine::ResetAllClassState();
}

BENCHMARK(BM_FrameWithIdleBehaviours)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainVirtualLoop)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameWithBusyRoutines)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
