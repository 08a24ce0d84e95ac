/*
 * Samples input and turns it into calls on the character found on the same object. Update catches
 * button presses per frame and writes the action flags. FixedUpdate picks the mode and weapon,
 * builds the move vector and calls Move once. Both do nothing without a character.
 */
#include "gameplay/player/my_third_person_user_control.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/input/input.hpp"
#include "engine/platform/log.hpp"
#include "engine/render/camera.hpp"
#include "gameplay/player/my_third_person_character.hpp"
#include "gameplay/player/weapon_controller.hpp"

namespace gameplay {

using engine::Input;
using engine::Vector3;

ROBOCITY_REGISTER(MyThirdPersonUserControl, t) {
  t.Field("armed", &MyThirdPersonUserControl::armed)
      .Field("WC", &MyThirdPersonUserControl::WC)
      .Method("Arm", &MyThirdPersonUserControl::Arm);
}

void MyThirdPersonUserControl::Awake() {
  sprint = false;
  crouch = false;
  if (engine::Camera* cam = engine::Camera::main()) {
    m_Cam = cam->transform();
  } else {
    engine::Debug::Log(
        "Warning: no main camera found. Third person character needs a Camera tagged "
        "\"MainCamera\", for camera-relative controls.");
  }
  m_Character = GetComponent<MyThirdPersonCharacter>();
}

void MyThirdPersonUserControl::Arm(int i) {
  // Only stores the choice; the next FixedUpdate applies it.
  armed = i;
}

void MyThirdPersonUserControl::Update() {
  // Latched until FixedUpdate uses it, since a press lasts one frame and a frame may pass without
  // a physics step.
  if (!m_Jump) m_Jump = Input::GetButtonDown("Jump");
  MyThirdPersonCharacter* character = m_Character.Get();
  if (character == nullptr) return;
  character->kick = Input::GetButtonDown("kick");
  character->fire = Input::GetButton("GroundPunch");
  character->groundPunch = character->fire;
}

void MyThirdPersonUserControl::FixedUpdate() {
  MyThirdPersonCharacter* character = m_Character.Get();
  if (character == nullptr) return;
  const float h = Input::GetAxis("Horizontal");
  const float v = Input::GetAxis("Vertical");
  if (Input::GetButtonDown("Crouch")) crouch = !crouch;
  sprint = Input::GetButton("Sprint");

  WeaponController* weapons = WC.Get();
  if (sprint) {
    // Sprinting changes the mode but leaves the weapon and the character's armed value alone, so
    // combat resumes on release.
    character->CharacterMode = CharaterModes::Adventure;
  } else if (armed >= 1) {
    character->CharacterMode = CharaterModes::Combat;
    // The character only learns that a weapon is out; which one goes to the weapon controller, so
    // armed 2 selects index 1.
    character->armed = 1;
    if (weapons != nullptr) {
      weapons->SelectWeapon(armed - 1);
      weapons->SetEnabled(true);
    }
  } else {
    if (weapons != nullptr) weapons->SetEnabled(false);
    character->CharacterMode = CharaterModes::Adventure;
    character->armed = 0;
  }

  const engine::Transform* cam = m_Cam.Get();
  if (character->CharacterMode == CharaterModes::Adventure) {
    if (cam != nullptr) {
      Vector3 forward = cam->forward();
      // Flattened and normalized so that a camera tilted down does not slow the walk.
      m_CamForward = Vector3{forward.x, 0.0f, forward.z}.normalized();
      m_Move = m_CamForward * v + cam->right() * h;
    } else {
      m_CamForward = Vector3::forward();
      m_Move = Vector3::forward() * v + Vector3::right() * h;
    }
    // Sprinting ignores the stick and runs at full length along the camera's heading; otherwise a
    // full push gives 0.75.
    m_Move = sprint ? m_CamForward : m_Move * 0.75f;
  } else {
    // A strafe vector in the body's own axes, camera or not.
    m_Move = Vector3{h, 0.0f, v};
    if (!sprint) m_Move = m_Move * 0.5f;
  }
  character->Move(m_Move, crouch, m_Jump);
  m_Jump = false;
}

}  // namespace gameplay
