// KickImact: the kicking foot's hit volume. A kick that meets a traffic car or a police car sends
// it flying and damages it, then the volume closes, so one kick hits at most one car; the volume
// also closes once the kick animation is half through. Policemen and anything else are let be.
#pragma once

#include "engine/core/behaviour.hpp"

namespace engine {
class Animator;
class BoxCollider;
class Collider;
}  // namespace engine

namespace gameplay {

class KickImact : public engine::Behaviour {
 public:
  void Awake() override;
  void Update() override;
  void OnTriggerEnter(engine::Collider* other) override;

 private:
  [[nodiscard]] engine::Animator* RobotAnimator() const;
  void Close();
};

}  // namespace gameplay
