// PoliceManKickStart: a policeman fresh out of its car. While its get-out animation plays it can
// neither be hit nor move; past 60 % it closes the car's doors, and at the end it switches on the
// policeman's navigation agent, capsule, brain (with its target) and health, then goes.
#pragma once

#include "engine/core/behaviour.hpp"
#include "engine/core/ref.hpp"

namespace engine {
class Animator;
class CapsuleCollider;
class NavMeshAgent;
class Transform;
}  // namespace engine

namespace gameplay {

class DamageManager;
class PoliceCar;
class PoliceManAI;

class PoliceManKickStart : public engine::Behaviour {
 public:
  engine::Ref<engine::Animator> Anim;
  engine::Ref<engine::NavMeshAgent> navAgent;
  engine::Ref<PoliceManAI> PolicManAi;
  engine::Ref<engine::CapsuleCollider> Cap;
  engine::Ref<DamageManager> dam;
  engine::Ref<engine::Transform> Target;
  engine::Ref<PoliceCar> OriginCar;
  // The car's door animator, kept apart from the car's driving logic, which leaves the car the
  // frame after the policeman is let out.
  engine::Ref<engine::Animator> OriginCarAnim;

  void Awake() override;
  void Update() override;
};

}  // namespace gameplay
