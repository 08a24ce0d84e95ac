// Fire: a blaze (a burning wreck, a bin on fire) made of its object's particle systems and
// lights. After `burnTime` seconds (0: it burns until put out) or on Extinguish() the flames stop
// rising, the lights fade out over `fadeTime` seconds, and once the last flame has died the
// object goes.
#pragma once

#include <vector>

#include "engine/core/behaviour.hpp"

namespace kits {

class Fire : public engine::Behaviour {
 public:
  float burnTime = 0.0f;
  float fadeTime = 1.0f;

  void Extinguish();
  [[nodiscard]] bool burning() const { return !out_; }

  void Start() override;
  void Update() override;

 private:
  double startedAt_ = 0.0;
  double outAt_ = 0.0;
  bool out_ = false;
  std::vector<float> intensities_;  // each light's own, at the start
};

}  // namespace kits
