// HurtFeedback: tells the player they are being hurt. When the health of the body that is out
// (robot, car, dragon) drops, the red edges of the screen flash and fade within `showFor` seconds
// (of real time: a flash the pause or a result dialog freezes the game in still fades) and the hurt
// sound plays (at most every `soundGap` seconds, so a burst of shots is one cry).
#pragma once

#include <memory>
#include <vector>

#include "engine/audio/audio_clip.hpp"
#include "engine/core/behaviour.hpp"
#include "engine/core/ref.hpp"

namespace engine {
class Image;
}

namespace gameplay {

class DamageManager;

class HurtFeedback : public engine::Behaviour {
 public:
  std::vector<engine::Ref<DamageManager>> bodies;
  // The red edge strips; their colour's alpha follows the flash.
  std::vector<engine::Ref<engine::Image>> edges;
  std::shared_ptr<engine::AudioClip> sound;
  float showFor = 0.5f;
  float strength = 0.55f;
  float soundGap = 0.6f;

  void Update() override;

  [[nodiscard]] bool flashing() const { return flashUntil_ > 0; }

 private:
  void Flash(double now);

  std::vector<int> lastHp_;
  double flashUntil_ = -1.0;
  double quietUntil_ = -1.0;
};

}  // namespace gameplay
