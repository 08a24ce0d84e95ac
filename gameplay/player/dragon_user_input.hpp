// DragonUserInput: reads the on-screen controls (or the keyboard on the same names) and drives the
// dragon once per physics step: the camera-relative move, take-off and flight toggles by "Jump",
// fire breath, climbing and diving.
#pragma once

#include "engine/core/behaviour.hpp"
#include "engine/core/ref.hpp"
#include "engine/math/math.hpp"

namespace engine {
class Transform;
}

namespace gameplay {

class DragonController;

class DragonUserInput : public engine::Behaviour {
 public:
  engine::Ref<DragonController> m_Character;
  engine::Ref<engine::Transform> m_Cam;
  engine::Vector3 m_CamForward;
  engine::Vector3 m_Move;
  bool m_Jump = false;
  bool sprint = false;
  bool upButton = false;
  bool downBtn = false;
  bool fire = false;

  void Awake() override;
  void Update() override;
  void FixedUpdate() override;
};

}  // namespace gameplay
