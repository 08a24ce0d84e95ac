// FPSReader: the frame-rate probe. One lives for the whole run: it smooths the frame time, takes
// one rounded frame-rate sample per second of game time and every ten samples reports their
// average as one named analytics event of five-frame buckets.
#pragma once

#include <array>
#include <string>

#include "engine/core/behaviour.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/routine.hpp"

namespace gameplay {

class FPSReader : public engine::Behaviour {
 public:
  struct State {
    engine::Ref<FPSReader> _Instance;
  };
  static State state;

  static constexpr int kSamples = 10;

  float deltaTime = 0.0f;
  float fps = 0.0f;
  std::array<float, kSamples> FPSec{};
  int SecCount = 1;
  int AvgFPS = 0;
  float TotFps = 0.0f;

  // The event name of an average frame rate; empty below 1.
  [[nodiscard]] static std::string BucketName(int averageFps);
  // Reports one average: the bucket's event, or the log line "Garbage Values".
  static void Report(int averageFps);

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  engine::Routine Sample();
};

}  // namespace gameplay
