// Frame hooks: services that the frame loop steps once at the start of every frame, before any
// component runs (download completions, platform notifications): the hooks of
// FramePhase::FrameStart. A hook is told whether the run is headless, so it may wait a little for
// work in flight there.
#pragma once

#include <functional>

namespace engine {

class FrameHooks {
 public:
  using Hook = std::function<void(bool headless)>;
  // Returns an id for Remove (the same as Engine::RemovePhaseHook). Hooks run in the order they
  // were added.
  static int Add(Hook hook);
  static void Remove(int id);
  // Runs the frame-start hooks outside a frame, as the frame loop would.
  static void RunAll(bool headless);
  // Removes every frame-start hook; the other phases keep theirs.
  static void Clear();
};

}  // namespace engine
