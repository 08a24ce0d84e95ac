// Time: the frame loop's clocks as the game reads them. Game time (`time`, `deltaTime`) moves by
// the unscaled frame time multiplied by the time scale, so a time scale of 0 freezes it along with
// delayed calls, game-time waits and fixed steps; unscaled and real time go on.
#pragma once

#include <cstdint>

namespace engine {

class Time {
 public:
  // Game time at the start of this frame (during a fixed step: the time of that step).
  [[nodiscard]] static double time();
  // Game seconds this frame covers (during a fixed step: fixedDeltaTime).
  [[nodiscard]] static float deltaTime();
  [[nodiscard]] static double unscaledTime();
  [[nodiscard]] static float unscaledDeltaTime();
  // Time since start-up as the clock reads it now (between frames too).
  [[nodiscard]] static double realtimeSinceStartup();
  [[nodiscard]] static double fixedTime();
  [[nodiscard]] static float fixedDeltaTime();
  static void SetFixedDeltaTime(float seconds);
  // Frames begun since start-up; the first frame is 1.
  [[nodiscard]] static std::int64_t frameCount();
  [[nodiscard]] static float timeScale();
  // Negative values are taken as 0.
  static void SetTimeScale(float scale);
  // Game time since the active scene was loaded.
  [[nodiscard]] static double timeSinceLevelLoad();
};

}  // namespace engine
