// Commotion: where a fight makes noise (a blast, a shot, a hit), for the people around it to
// notice. Each one lasts `seconds` of game time and reaches `radius` metres. Explosions, weapon
// launchers and impacts raise one; game code raises its own for blows.
#pragma once

#include <vector>

#include "engine/math/math.hpp"

namespace kits {

struct Disturbance {
  engine::Vector3 position;
  float radius = 0.0f;
  double until = 0.0;  // game time it is over
};

class Commotion {
 public:
  static constexpr float kDefaultSeconds = 1.0f;

  static void Raise(engine::Vector3 position, float radius, float seconds = kDefaultSeconds);
  // The nearest disturbance going on now that reaches `position`, or null.
  [[nodiscard]] static const Disturbance* Near(engine::Vector3 position);
  [[nodiscard]] static const std::vector<Disturbance>& Current();
  // Class-wide state: one value, fresh at the start of the process and after the kits' reset.
  struct State {
    std::vector<Disturbance> disturbances;
  };
  static State state;
};

}  // namespace kits
