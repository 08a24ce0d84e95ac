/*
 * Samples the buttons every frame and passes them to the DragonController on the same object, then
 * builds the move vector and calls its Move in each physics step. Held buttons are copied straight
 * across, while a jump press waits in m_Jump until a physics step uses it.
 */
#include "gameplay/player/dragon_user_input.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/input/input.hpp"
#include "engine/platform/log.hpp"
#include "engine/render/camera.hpp"
#include "gameplay/player/dragon_controller.hpp"

namespace gameplay {

using engine::Input;
using engine::Vector3;

ROBOCITY_REGISTER(DragonUserInput, t) {}

void DragonUserInput::Awake() {
  sprint = false;
  if (engine::Camera* cam = engine::Camera::main()) {
    m_Cam = cam->transform();
  } else {
    engine::Debug::Log(
        "Warning: no main camera found. character needs a Camera tagged \"MainCamera\", for "
        "camera-relative controls.");
  }
  m_Character = GetComponent<DragonController>();
}

void DragonUserInput::Update() {
  sprint = Input::GetButton("Sprint");
  // A press lasts one frame, and several frames can pass before the next physics step; latching it
  // keeps the press from being lost.
  if (!m_Jump) m_Jump = Input::GetButtonDown("Jump");
  fire = Input::GetButton("Fire");
  upButton = Input::GetButton("Up");
  downBtn = Input::GetButton("Down");
  if (DragonController* dragon = m_Character.Get()) {
    dragon->fire = fire;
    dragon->upButton = upButton;
    dragon->downBtn = downBtn;
  }
}

void DragonUserInput::FixedUpdate() {
  if (!m_Character) m_Character = GetComponent<DragonController>();
  DragonController* dragon = m_Character.Get();
  if (dragon == nullptr) return;
  const float h = Input::GetAxis("Horizontal");
  const float v = Input::GetAxis("Vertical");
  if (const engine::Transform* cam = m_Cam.Get()) {
    const Vector3 forward = cam->forward();
    // Dropping the height and normalizing keeps a tilted camera from slowing the dragon.
    m_CamForward = Vector3{forward.x, 0.0f, forward.z}.normalized();
    m_Move = m_CamForward * v + cam->right() * h;
  } else {
    m_CamForward = Vector3::forward();
    m_Move = Vector3::forward() * v + Vector3::right() * h;
  }
  // Sprint ignores the stick and heads along the camera at full strength; otherwise full stick
  // gives 0.5, half of MaxSpeed.
  m_Move = sprint ? m_CamForward : m_Move * 0.5f;
  dragon->Move(m_Move, m_Jump);
  m_Jump = false;
}

}  // namespace gameplay
