// Gunner: what the enemy robot's gunner and the policeman share. Each holds a list of weapons
// (objects carrying a projectile launcher), the part of each weapon that turns to aim, a
// left-hand target per weapon and the guns' rest rotations; one weapon is chosen at random when
// the gunner comes alive. It fires only at the player's live fighting bodies (the robot and the
// dragon, never a car), and only once its upper-body layer has settled into "rifle idle".
#pragma once

#include <vector>

#include "engine/animation/animator_callbacks.hpp"
#include "engine/core/behaviour.hpp"
#include "engine/core/ref.hpp"
#include "engine/math/math.hpp"

namespace engine {
class Animator;
class GameObject;
class Transform;
}  // namespace engine

namespace gameplay {

class Gunner : public engine::Behaviour, public engine::AnimatorCallbacks {
 public:
  engine::Ref<engine::Transform> Target;
  engine::Vector3 TargetOffset;
  engine::Vector3 TargetOffsetToUse;
  std::vector<engine::Ref<engine::GameObject>> WeaponLists;
  std::vector<engine::Ref<engine::GameObject>> GunsLists;
  std::vector<engine::Ref<engine::GameObject>> LeftIks;
  std::vector<engine::Quaternion> IniPositions;
  int CurrentWeapon = 0;
  bool shoot = false;

  // One shot of the current (or the given) weapon's launcher; the launcher paces its shots.
  void LaunchWeapon();
  void LaunchWeapon(int index);
  // Shows only the given weapon and makes it the current one; an index out of range is ignored.
  void SelectWeapon(int index);

  // While shooting the left hand holds the current weapon.
  void OnAnimatorIK(engine::Animator& animator, int layerIndex) override;

 protected:
  // When created: the guns' rest rotations.
  void StoreGunRotations();
  // When enabled: a random weapon in hand.
  void PickRandomWeapon();
  // When disabled.
  void HideWeapons();
  // The firing decision on the gunner's animator: false unless the target is the player's live
  // robot or dragon body; then false outside "rifle idle" on layer 1, true once that state has
  // passed a tenth of its length, and unchanged before.
  [[nodiscard]] bool DecideShoot(const engine::Animator* animator) const;
  // After the animation step: the current gun points at the target while shooting and goes back
  // to its rest rotation otherwise.
  void AimGun();

 private:
  [[nodiscard]] bool HasWeapon(int index) const;
  void ShowOnly(int index);
};

// Whether `body` is a player body enemies shoot at: active, the robot or the dragon, not dead.
[[nodiscard]] bool IsLiveFightingBody(const engine::GameObject* body);

// Yaw toward `target` by lerp-angle with factor `t`, keeping pitch and roll.
void TurnYawToward(engine::Transform& self, engine::Vector3 target, float t);

// A killed opponent becomes a falling corpse on the layer `corpseLayer` names: its body gets
// mass 1, gravity on and kinematic off.
void FallAsCorpse(engine::GameObject& body, std::uint32_t corpseLayer);

}  // namespace gameplay

#include "engine/core/registry.hpp"

namespace gameplay {

// The shared fields, for the registrations of the gunners.
template <class T>
void DescribeGunner(engine::TypeBuilder<T>& t) {
  using engine::GameObject;
  using engine::Ref;
  using engine::Transform;
  t.template Field<engine::Vector3>("TargetOffset", &T::TargetOffset)
      .template Field<std::vector<Ref<GameObject>>>("WeaponLists", &T::WeaponLists)
      .template Field<std::vector<Ref<GameObject>>>("GunsLists", &T::GunsLists)
      .template Field<std::vector<Ref<GameObject>>>("LeftIks", &T::LeftIks)
      .template Field<int>("CurrentWeapon", &T::CurrentWeapon)
      .Method("LaunchWeapon", static_cast<void (Gunner::*)()>(&Gunner::LaunchWeapon))
      .Method("SelectWeapon", &Gunner::SelectWeapon);
}

}  // namespace gameplay
