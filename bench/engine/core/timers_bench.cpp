// Per-frame cost while many routines sleep on WaitForSeconds or many delayed calls are pending
// and none is due: with timer queues it does not grow with how many are waiting.
#include <benchmark/benchmark.h>

#include "engine/class_state.hpp"
#include "engine/core/behaviour.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/platform/log.hpp"

namespace {

class Sleeper : public engine::Behaviour {
 public:
  engine::Routine Nap() { co_await engine::WaitForSeconds{1e6f}; }
  void Wake() {}
};
ROBOCITY_REGISTER(Sleeper, t) {
  t.Method("Wake", &Sleeper::Wake);
}

Sleeper* Fresh() {
  engine::Debug::SetConsole(false);
  engine::ResetAllClassState();
  return engine::GameObject::Create("Sleeper")->AddComponent<Sleeper>();
}

void BM_FrameWithSleepingRoutines(benchmark::State& state) {
  Sleeper* s = Fresh();
  for (int64_t i = 0; i < state.range(0); ++i) s->StartCoroutine(s->Nap());
  engine::Engine::Step();
  for (auto _ : state) engine::Engine::Step();
  state.counters["waiting"] = static_cast<double>(state.range(0));
  engine::ResetAllClassState();
}

void BM_FrameWithPendingDelayedCalls(benchmark::State& state) {
  Sleeper* s = Fresh();
  for (int64_t i = 0; i < state.range(0); ++i) s->Invoke("Wake", 1e6f);
  engine::Engine::Step();
  for (auto _ : state) engine::Engine::Step();
  state.counters["waiting"] = static_cast<double>(state.range(0));
  engine::ResetAllClassState();
}

BENCHMARK(BM_FrameWithSleepingRoutines)->Arg(0)->Arg(1000)->Arg(100000);
BENCHMARK(BM_FrameWithPendingDelayedCalls)->Arg(0)->Arg(1000)->Arg(100000);

}  // namespace
