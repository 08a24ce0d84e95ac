// LightFlicker: a light that flickers like a fire or a failing lamp. `rate` times a second its
// intensity takes a new random value between (1 - `amount`) and 1 of the intensity it had at
// start; disabled, it gives the light back its steady intensity.
#pragma once

#include "engine/core/behaviour.hpp"

namespace kits {

class LightFlicker : public engine::Behaviour {
 public:
  float amount = 0.5f;
  float rate = 12.0f;

  void Awake() override;
  void Update() override;
  void OnDisable() override;

 private:
  float steady_ = 1.0f;
  float untilNext_ = 0.0f;
};

}  // namespace kits
