/*
 * Turns the named axes and buttons into one ThirdPersonCharacter::Move call per physics step.
 * Update only latches the jump press in `jump_`; FixedUpdate builds the move vector, passes the
 * press on and clears it, so two steps in one frame do not both get it.
 */
#include "kits/character/third_person_user_control.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/transform.hpp"
#include "engine/input/input.hpp"
#include "engine/render/camera.hpp"
#include "kits/character/third_person_character.hpp"

namespace kits {

using engine::Input;
using engine::Vector3;

ROBOCITY_REGISTER(ThirdPersonUserControl, t) {
  t.Field("horizontalAxis", &ThirdPersonUserControl::horizontalAxis)
      .Field("verticalAxis", &ThirdPersonUserControl::verticalAxis)
      .Field("jumpButton", &ThirdPersonUserControl::jumpButton)
      .Field("crouchButton", &ThirdPersonUserControl::crouchButton)
      .Field("sprintButton", &ThirdPersonUserControl::sprintButton)
      .Field("walkShare", &ThirdPersonUserControl::walkShare);
}

void ThirdPersonUserControl::Update() {
  // Presses show for one frame; physics steps may skip a frame, so the press waits for one.
  if (Input::GetButtonDown(jumpButton)) jump_ = true;
}

void ThirdPersonUserControl::FixedUpdate() {
  auto* character = gameObject()->GetComponent<ThirdPersonCharacter>();
  if (character == nullptr) return;
  const float h = Input::GetAxis(horizontalAxis);
  const float v = Input::GetAxis(verticalAxis);
  Vector3 forward = Vector3::forward();
  Vector3 right = Vector3::right();
  if (const engine::Camera* camera = engine::Camera::main()) {
    const Vector3 look = camera->transform()->forward();
    const Vector3 flat(look.x, 0.0f, look.z);
    // A camera looking straight down or up has no usable heading on the ground, so the world axes
    // stay in force.
    if (flat.sqrMagnitude() > 1e-6f) {
      forward = flat.normalized();
      // Forward turned a quarter to the right: (0, 0, 1) gives (1, 0, 0).
      right = Vector3(forward.z, 0.0f, -forward.x);
    }
  }
  Vector3 move = forward * v + right * h;
  // Clipped before walkShare is applied, so a full diagonal of length 1.41 walks at 0.5 and not
  // 0.71.
  if (move.magnitude() > 1.0f) move = move.normalized();
  if (!Input::GetButton(sprintButton)) move = move * walkShare;
  character->Move(move, Input::GetButton(crouchButton), jump_);
  jump_ = false;
}

}  // namespace kits
