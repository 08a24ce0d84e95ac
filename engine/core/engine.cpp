#include "engine/core/engine.hpp"

#include "engine/core/world.hpp"

namespace engine {

using detail::TheWorld;

namespace {
// Unscaled time is compared with this much slack, so n steps of 1/60 s reach n/60 s.
constexpr double kTimeSlack = 1e-9;
}  // namespace

void Engine::ResetClassState() {
  TheWorld().Reset();
}

void Engine::SetClock(std::unique_ptr<Clock> clock) {
  if (!clock) return;
  auto& w = TheWorld();
  // A clock set mid-run starts from where unscaled time stands, so time never runs backwards.
  w.clockOffset = w.unscaledTime;
  w.clock = std::move(clock);
}

Clock& Engine::clock() {
  return *TheWorld().clock;
}
void Engine::SetHeadless(bool headless) {
  TheWorld().headless = headless;
}
bool Engine::headless() {
  return TheWorld().headless;
}
void Engine::Step() {
  TheWorld().Step();
}

long Engine::Run(double seconds) {
  auto& w = TheWorld();
  long frames = 0;
  while (!w.stopRequested && w.unscaledTime + kTimeSlack < seconds) {
    w.Step();
    ++frames;
  }
  return frames;
}

void Engine::RequestStop() {
  TheWorld().stopRequested = true;
}
bool Engine::stopRequested() {
  return TheWorld().stopRequested;
}
bool Engine::inFrame() {
  return TheWorld().inFrame;
}

void Engine::ApplicationPause(bool paused) {
  TheWorld().Broadcast([paused](Behaviour* b) { b->OnApplicationPause(paused); },
                       "OnApplicationPause");
}

void Engine::ApplicationQuit() {
  auto& w = TheWorld();
  if (w.quitting) return;
  w.quitting = true;
  w.Broadcast([](Behaviour* b) { b->OnApplicationQuit(); }, "OnApplicationQuit");
  w.stopRequested = true;
}

bool Engine::isQuitting() {
  return TheWorld().quitting;
}

int Engine::AddPhaseHook(FramePhase phase, std::function<void()> hook) {
  return TheWorld().AddPhaseHook(phase, std::move(hook));
}

void Engine::RemovePhaseHook(int id) {
  TheWorld().RemovePhaseHook(id);
}

}  // namespace engine
