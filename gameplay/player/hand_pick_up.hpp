// HandPickUp: the robot's hand volume that lifts a car and throws it. A traffic car is lifted as
// its loose replacement body (the driving car goes), a police car as itself; the held car sits in
// the hand at the hold pose until the throw animation is a fifth through, when it leaves forward
// with a spin and keeps no link to the robot; in flight it damages what it strikes (ThrownCar).
#pragma once

#include "engine/core/behaviour.hpp"
#include "engine/core/ref.hpp"

namespace engine {
class Animator;
class Collider;
class GameObject;
class Transform;
}  // namespace engine

namespace gameplay {

class HandPickUp : public engine::Behaviour {
 public:
  engine::Ref<engine::Animator> ParentAnim;
  engine::Ref<engine::Transform> Ref;
  engine::Ref<engine::GameObject> Car;

  void Awake() override;
  void Update() override;
  void OnTriggerEnter(engine::Collider* other) override;

 private:
  void Hold(engine::GameObject* car);
  void Throw();
};

}  // namespace gameplay
