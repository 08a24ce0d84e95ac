// KickImact: the kicking foot's hit volume. A kick that meets a traffic car or a police car sends
// it flying and damages it, then the volume closes, so one kick hits at most one car; the volume
// also closes once the kick animation is half through. A policeman on foot takes the same damage
// without the push; anything else is let be.
#pragma once

#include "engine/core/behaviour.hpp"

namespace engine {
class Animator;
class BoxCollider;
class Collider;
class GameObject;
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
  void KickPoliceman(const engine::GameObject& policeman);
};

}  // namespace gameplay
