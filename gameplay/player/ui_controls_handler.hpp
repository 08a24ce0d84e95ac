// UIControlsHandler: which of the robot's on-screen buttons show, from the robot's animation
// state: no sticks or buttons while a car is being picked up or thrown, the transform button only
// on the ground outside the kick and ground attack, the throw button once a car is held, and the
// pick button while a car lies within reach below the robot's hands.
#pragma once

#include "engine/core/behaviour.hpp"
#include "engine/core/layer_mask.hpp"
#include "engine/core/ref.hpp"
#include "engine/math/math.hpp"

namespace engine {
class Animator;
class GameObject;
}  // namespace engine

namespace gameplay {

class MyThirdPersonCharacter;
class MyThirdPersonUserControl;

class UIControlsHandler : public engine::Behaviour {
 public:
  engine::Ref<engine::Animator> Anim;
  engine::Ref<MyThirdPersonCharacter> Character;
  engine::Ref<MyThirdPersonUserControl> CharacterInput;
  engine::Ref<engine::GameObject> TransformBtn;
  engine::Ref<engine::GameObject> sprintBtn;
  engine::Ref<engine::GameObject> KickBtn;
  engine::Ref<engine::GameObject> JumpBtn;
  engine::Ref<engine::GameObject> CarPickBtn;
  engine::Ref<engine::GameObject> CarThrowBtn;
  engine::Ref<engine::GameObject> Gunbtn;
  engine::Ref<engine::GameObject> MoveJoystick;
  engine::Ref<engine::GameObject> AimJoystick;
  bool EnableCarCheck = true;
  engine::LayerMask CarLayer;
  engine::Vector3 offsetForPickup;
  bool pickkick = false;

  void Awake() override;
  void Update() override;

 private:
  void CarryButtons();
  void CarProbe();
  [[nodiscard]] bool Armed() const;
};

}  // namespace gameplay
