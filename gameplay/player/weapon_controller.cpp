/*
 * Keeps one weapon of a list chosen, shown and fired. SelectWeapon swaps the visible weapon and
 * gives the character its gun and hand targets, while Update fires the chosen one through
 * LaunchWeapon. WeaponLists, Launchers, LeftIks and RightIks are matched by index, with
 * CurrentWeapon pointing into them. Disabling the component hides the weapons and clears the
 * character's references, but keeps the choice.
 */
#include "gameplay/player/weapon_controller.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/input/input.hpp"
#include "gameplay/player/my_third_person_character.hpp"
#include "kits/weapons/weapon_launcher.hpp"

namespace gameplay {

ROBOCITY_REGISTER(WeaponController, t) {
  t.Field("WeaponLists", &WeaponController::WeaponLists)
      .Field("LeftIks", &WeaponController::LeftIks)
      .Field("RightIks", &WeaponController::RightIks)
      .Field("Launchers", &WeaponController::Launchers)
      .Field("CurrentWeapon", &WeaponController::CurrentWeapon)
      .Field("Character", &WeaponController::Character)
      .Field("aimMark", &WeaponController::aimMark)
      .Method("SelectWeapon", &WeaponController::SelectWeapon)
      .Method("LaunchWeapon",
              static_cast<void (WeaponController::*)(int)>(&WeaponController::LaunchWeapon));
}

void WeaponController::Awake() {
  if (!Character) Character = GetComponent<MyThirdPersonCharacter>();
}

// Null means either an index out of range or an empty slot, so callers need just one test.
engine::GameObject* WeaponController::Current() const {
  if (CurrentWeapon < 0 || CurrentWeapon >= static_cast<int>(WeaponLists.size())) return nullptr;
  return WeaponLists[static_cast<std::size_t>(CurrentWeapon)].Get();
}

void WeaponController::Update() {
  // GetButton is true for as long as the button is held, so the launcher is asked to shoot each
  // frame.
  if (engine::Input::GetButton("GroundPunch")) LaunchWeapon();
}

void WeaponController::LaunchWeapon() {
  engine::GameObject* weapon = Current();
  if (weapon == nullptr) return;
  const auto i = static_cast<std::size_t>(CurrentWeapon);
  // A launcher listed for this index wins; the weapon's own children are searched only when there
  // is none. Launchers may be shorter than WeaponLists.
  kits::WeaponLauncher* launcher = i < Launchers.size() ? Launchers[i].Get() : nullptr;
  if (launcher == nullptr) launcher = weapon->GetComponentInChildren<kits::WeaponLauncher>();
  if (launcher != nullptr) launcher->Shoot();
}

// Changes the choice without showing the weapon or passing on its hand targets, which SelectWeapon
// does. An index out of range fires nothing.
void WeaponController::LaunchWeapon(int index) {
  CurrentWeapon = index;
  LaunchWeapon();
}

void WeaponController::SelectWeapon(int index) {
  if (index < 0 || index >= static_cast<int>(WeaponLists.size())) return;
  // Must come before CurrentWeapon changes, since Current() would then give the new weapon and
  // leave the old one showing.
  if (engine::GameObject* old = Current()) old->SetActive(false);
  CurrentWeapon = index;
  engine::GameObject* weapon = Current();
  if (weapon != nullptr) weapon->SetActive(true);
  MyThirdPersonCharacter* character = Character.Get();
  if (character == nullptr) return;
  character->Gun = weapon != nullptr ? weapon->transform() : nullptr;
  const auto i = static_cast<std::size_t>(index);
  // Where a list has no entry for this index, the hand keeps the target it had.
  if (i < LeftIks.size()) character->LeftHandIK = LeftIks[i];
  if (i < RightIks.size()) character->RightHandIK = RightIks[i];
}

void WeaponController::OnEnable() {
  if (engine::GameObject* weapon = Current()) weapon->SetActive(true);
  if (aimMark) aimMark->SetActive(true);
}

void WeaponController::OnDisable() {
  if (aimMark) aimMark->SetActive(false);
  // CurrentWeapon is left alone, so OnEnable shows the same weapon again.
  for (const auto& weapon : WeaponLists) {
    if (weapon) weapon->SetActive(false);
  }
  if (MyThirdPersonCharacter* character = Character.Get()) {
    character->LeftHandIK = nullptr;
    character->RightHandIK = nullptr;
    character->Gun = nullptr;
  }
}

}  // namespace gameplay
