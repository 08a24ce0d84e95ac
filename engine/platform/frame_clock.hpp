// FrameClock: the window build's clock. It follows the steady wall clock, but one frame never
// advances it by more than `maxFrameStep`: after a stall (a slow disk, a debugger, a dragged
// window) the game goes on from where it was instead of running a burst of fixed steps to catch
// up, which would make the next frame slower still.
#pragma once

#include <algorithm>
#include <chrono>

#include "engine/platform/clock.hpp"

namespace engine {

class FrameClock final : public Clock {
 public:
  static constexpr double kDefaultMaxFrameStep = 0.1;

  explicit FrameClock(double maxFrameStep = kDefaultMaxFrameStep)
      : maxFrameStep_(maxFrameStep > 0.0 ? maxFrameStep : kDefaultMaxFrameStep),
        frameStart_(std::chrono::steady_clock::now()) {}

  [[nodiscard]] double Now() const override { return elapsed_ + SinceFrameStart(); }
  void BeginFrame() override {
    elapsed_ += SinceFrameStart();
    frameStart_ = std::chrono::steady_clock::now();
  }
  [[nodiscard]] double maxFrameStep() const { return maxFrameStep_; }

 private:
  [[nodiscard]] double SinceFrameStart() const {
    double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - frameStart_).count();
    return std::clamp(wall, 0.0, maxFrameStep_);
  }

  double maxFrameStep_;
  double elapsed_ = 0.0;
  std::chrono::steady_clock::time_point frameStart_;
};

}  // namespace engine
