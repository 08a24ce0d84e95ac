// MyThirdPersonUserControl: reads the on-screen controls (or the keyboard feeding the same named
// axes and buttons) and drives the robot body once per physics step: the mode (free running,
// combat with a weapon out), the camera-relative move vector, jump, crouch and sprint.
#pragma once

#include "engine/core/behaviour.hpp"
#include "engine/core/ref.hpp"
#include "engine/math/math.hpp"

namespace engine {
class Transform;
}

namespace gameplay {

class MyThirdPersonCharacter;
class WeaponController;

class MyThirdPersonUserControl : public engine::Behaviour {
 public:
  engine::Ref<MyThirdPersonCharacter> m_Character;
  engine::Ref<engine::Transform> m_Cam;
  engine::Vector3 m_CamForward;
  engine::Vector3 m_Move;
  bool m_Jump = false;
  bool sprint = false;
  bool crouch = false;
  // 0: unarmed; n >= 1: weapon n - 1 of `WC`.
  int armed = 0;
  engine::Ref<WeaponController> WC;

  // Bound to the weapon buttons; 0 puts the weapon away.
  void Arm(int i);

  void Awake() override;
  void Update() override;
  void FixedUpdate() override;
};

}  // namespace gameplay
