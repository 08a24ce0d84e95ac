// Engine: the frame loop. One Step() is one frame: the phases of kFramePhases in their order
// (frame-start hooks -> FixedUpdate steps of 0.02 s game time, each followed by the physics
// step -> Update -> delayed calls that are due -> routines that are due -> navigation step ->
// animator step -> LateUpdate -> OnGUI pass -> end-of-frame routines -> deferred destroys ->
// pending scene loads).
// Start runs for newly enabled behaviours before the first of these that walks behaviours and
// again after each phase, so an object created in Update gets Start in the same frame and its
// first Update in the next one. Objects created or destroyed during a phase join or leave the
// walks at a safe point.
#pragma once

#include <functional>
#include <memory>

#include "engine/core/frame_phase.hpp"
#include "engine/platform/clock.hpp"

namespace engine {

class Engine {
 public:
  // Back to the state of a fresh start: every object and scene gone (without their calls),
  // time at 0, time scale 1, a virtual clock of 1/60 s, headless. Phase hooks stay.
  static void ResetClassState();

  // The new clock counts on from the current unscaled time.
  static void SetClock(std::unique_ptr<Clock> clock);
  [[nodiscard]] static Clock& clock();
  static void SetHeadless(bool headless);
  [[nodiscard]] static bool headless();

  // Runs one frame.
  static void Step();
  // Runs frames until `seconds` of unscaled time have passed since start-up or a stop was asked
  // for; returns the number of frames run.
  static long Run(double seconds);
  static void RequestStop();
  [[nodiscard]] static bool stopRequested();
  // True while Step() is running.
  [[nodiscard]] static bool inFrame();

  // Tells every behaviour on an active object that the application was paused or resumed.
  static void ApplicationPause(bool paused);
  // Tells every behaviour on an active object that the application quits (once per run) and
  // asks the loop to stop.
  static void ApplicationQuit();
  [[nodiscard]] static bool isQuitting();

  // Hooks a step into a phase of the frame (see frame_phase.hpp); returns an id for
  // RemovePhaseHook. Hooks of a phase run after its own work, in the order they were added.
  static int AddPhaseHook(FramePhase phase, std::function<void()> hook);
  static void RemovePhaseHook(int id);
};

}  // namespace engine
