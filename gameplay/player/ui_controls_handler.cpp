/*
 * Shows and hides the robot's on-screen controls by reading its animator each frame. Update
 * settles the sticks and the jump, kick and transform buttons from layer 0, then CarryButtons
 * handles the gun and throw buttons from layer 2, and CarProbe the pick button from a ray.
 * pickkick and EnableCarCheck carry the state of a held car from one frame to the next, between
 * the pick and the end of the throw.
 */
#include "gameplay/player/ui_controls_handler.hpp"

#include "engine/animation/animator.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/physics/physics.hpp"
#include "gameplay/layer_fields.hpp"
#include "gameplay/player/my_third_person_character.hpp"
#include "gameplay/player/my_third_person_user_control.hpp"

namespace gameplay {

using engine::Vector3;

ROBOCITY_REGISTER(UIControlsHandler, t) {
  t.Field("Anim", &UIControlsHandler::Anim)
      .Field("Character", &UIControlsHandler::Character)
      .Field("CharacterInput", &UIControlsHandler::CharacterInput)
      .Field("TransformBtn", &UIControlsHandler::TransformBtn)
      .Field("sprintBtn", &UIControlsHandler::sprintBtn)
      .Field("KickBtn", &UIControlsHandler::KickBtn)
      .Field("JumpBtn", &UIControlsHandler::JumpBtn)
      .Field("CarPickBtn", &UIControlsHandler::CarPickBtn)
      .Field("CarThrowBtn", &UIControlsHandler::CarThrowBtn)
      .Field("Gunbtn", &UIControlsHandler::Gunbtn)
      .Field("MoveJoystick", &UIControlsHandler::MoveJoystick)
      .Field("AimJoystick", &UIControlsHandler::AimJoystick)
      .Field("EnableCarCheck", &UIControlsHandler::EnableCarCheck)
      .FieldReader("CarLayer", LayerMaskField<UIControlsHandler, &UIControlsHandler::CarLayer>)
      .Field("offsetForPickup", &UIControlsHandler::offsetForPickup);
}

namespace {

constexpr float kProbeLength = 7.0f;
// Compared with normalizedTime: a state lasting 2 seconds passes this after 1.8 seconds.
constexpr float kAnimationDone = 0.9f;

// Update asks for the same state frame after frame, so SetActive is called only when something
// changes.
void Show(const engine::Ref<engine::GameObject>& button, bool shown) {
  if (engine::GameObject* go = button.Get(); go != nullptr && go->activeSelf() != shown) {
    go->SetActive(shown);
  }
}

}  // namespace

void UIControlsHandler::Awake() {
  if (!Anim) Anim = GetComponent<engine::Animator>();
  if (!Character) Character = GetComponent<MyThirdPersonCharacter>();
  if (!CharacterInput) CharacterInput = GetComponent<MyThirdPersonUserControl>();
}

// Without an input component the robot counts as unarmed.
bool UIControlsHandler::Armed() const {
  const MyThirdPersonUserControl* input = CharacterInput.Get();
  return input != nullptr && input->armed >= 1;
}

void UIControlsHandler::Update() {
  engine::Animator* anim = Anim.Get();
  // CarryButtons uses Anim without a check and relies on this return.
  if (anim == nullptr) return;
  Show(KickBtn, !pickkick);

  const engine::AnimatorStateInfo base = anim->GetCurrentAnimatorStateInfo(0);
  if (base.IsName("CarPickUp") || base.IsName("CarThrow")) {
    // Comes after the kick button was settled above, so hiding wins during these two states.
    for (const auto* button : {&MoveJoystick, &AimJoystick, &JumpBtn, &CarPickBtn, &CarThrowBtn,
                               &KickBtn, &TransformBtn})
      Show(*button, false);
  } else {
    Show(MoveJoystick, true);
    Show(AimJoystick, true);
    Show(JumpBtn, true);
    const MyThirdPersonCharacter* character = Character.Get();
    const bool grounded = character != nullptr && character->isGrounded();
    const bool busy = base.IsName("Airborne") || base.IsName("KB_GroundAttack") ||
                      base.IsName("KB_p_MidKickFront_R") ||
                      anim->GetCurrentAnimatorStateInfo(2).IsName("car pick");
    // Needs a character that reports ground contact; with no Character set the button stays
    // hidden.
    Show(TransformBtn, grounded && !busy);
  }
  // Runs before the probe because it can switch EnableCarCheck off, which then stops the probe in
  // the same frame.
  CarryButtons();
  if (EnableCarCheck) CarProbe();
}

void UIControlsHandler::CarryButtons() {
  const engine::AnimatorStateInfo carry = Anim->GetCurrentAnimatorStateInfo(2);
  if (carry.IsName("car pick")) {
    // Stays true after this state ends, until a throw is nearly done, so the kick button remains
    // hidden while the car is carried.
    pickkick = true;
    Show(Gunbtn, false);
    if (carry.normalizedTime > kAnimationDone) {
      Show(CarThrowBtn, true);
      // With a car in hand there is nothing to pick, so the probe rests until the throw turns it
      // on again.
      EnableCarCheck = false;
    }
  } else if (carry.IsName("car throw")) {
    Show(Gunbtn, false);
    if (carry.normalizedTime > kAnimationDone) {
      Show(CarThrowBtn, false);
      EnableCarCheck = true;
      pickkick = false;
    }
  } else if (!Armed()) {
    Show(Gunbtn, true);
  }
}

void UIControlsHandler::CarProbe() {
  const engine::Transform* t = transform();
  // The offset is in the robot's own axes: (0, 1, 2) starts the ray 1 up and 2 ahead of it,
  // whichever way it faces.
  const Vector3 origin = t->position() + t->right() * offsetForPickup.x +
                         t->up() * offsetForPickup.y + t->forward() * offsetForPickup.z;
  if (engine::Physics::Raycast(origin, Vector3::down(), kProbeLength, CarLayer)) {
    if (!Armed()) Show(CarPickBtn, true);
  } else {
    Show(CarPickBtn, false);
  }
}

}  // namespace gameplay
