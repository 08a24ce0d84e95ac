/*
 * Stores frame-start hooks among the world's phase hooks, each wrapped to pass on the world's
 * headless flag for that run.
 */
#include "engine/core/frame_hooks.hpp"

#include <utility>

#include "engine/core/world.hpp"

namespace engine {

using detail::TheWorld;

int FrameHooks::Add(Hook hook) {
  return TheWorld().AddPhaseHook(FramePhase::FrameStart,
                                 [hook = std::move(hook)] { hook(TheWorld().frameStartHeadless); });
}

void FrameHooks::Remove(int id) {
  TheWorld().RemovePhaseHook(id);
}

void FrameHooks::RunAll(bool headless) {
  auto& w = TheWorld();
  // Must be set before the hooks run, since the wrappers from Add read it when called.
  w.frameStartHeadless = headless;
  w.RunPhaseHooks(FramePhase::FrameStart);
}

void FrameHooks::Clear() {
  TheWorld().RemovePhaseHooks(FramePhase::FrameStart);
}

}  // namespace engine
