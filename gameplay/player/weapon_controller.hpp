// WeaponController: the robot's hand weapons. One weapon is chosen and shown at a time, with its
// hand targets handed to the robot's IK; while the controller is enabled, holding "GroundPunch"
// fires the chosen weapon's launcher; the aim marker shows while a weapon is out.
#pragma once

#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/core/ref.hpp"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace kits {
class WeaponLauncher;
}

namespace gameplay {

class MyThirdPersonCharacter;

class WeaponController : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::GameObject>> WeaponLists;
  std::vector<engine::Ref<engine::Transform>> LeftIks;
  std::vector<engine::Ref<engine::Transform>> RightIks;
  // The launcher of each weapon where it is not on the weapon object itself (a launcher beside a
  // model's gun, firing from the gun's muzzle).
  std::vector<engine::Ref<kits::WeaponLauncher>> Launchers;
  int CurrentWeapon = 0;
  engine::Ref<MyThirdPersonCharacter> Character;
  // The aim marker on screen, shown while a weapon is out (may be absent).
  engine::Ref<engine::GameObject> aimMark;

  void SelectWeapon(int index);
  void LaunchWeapon();
  void LaunchWeapon(int index);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  [[nodiscard]] engine::GameObject* Current() const;
};

}  // namespace gameplay
