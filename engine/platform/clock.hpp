// Clock: the source of unscaled time for the frame loop. A steady clock follows the wall clock
// (window runs); a virtual clock moves by a fixed step per frame, as fast as the CPU allows, so
// headless runs are repeatable and a 25-second splash runs in milliseconds.
#pragma once

#include <chrono>
#include <cstdint>

namespace engine {

class Clock {
 public:
  virtual ~Clock() = default;
  // Seconds since the clock started.
  [[nodiscard]] virtual double Now() const = 0;
  // Called once at the start of every frame, before the frame reads the time.
  virtual void BeginFrame() {}
};

class SteadyClock final : public Clock {
 public:
  SteadyClock() : start_(std::chrono::steady_clock::now()) {}
  [[nodiscard]] double Now() const override {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  }

 private:
  std::chrono::steady_clock::time_point start_;
};

class VirtualClock final : public Clock {
 public:
  static constexpr double kDefaultStep = 1.0 / 60.0;

  explicit VirtualClock(double step = kDefaultStep) : step_(step > 0.0 ? step : kDefaultStep) {}
  // Frame n starts at n steps: no drift from adding up steps.
  [[nodiscard]] double Now() const override { return static_cast<double>(frames_) * step_; }
  void BeginFrame() override { ++frames_; }
  [[nodiscard]] double step() const { return step_; }

 private:
  double step_;
  std::int64_t frames_ = 0;
};

}  // namespace engine
