/*
 * Chooses, shows, aims and fires a gunner's weapons. CurrentWeapon indexes parallel lists of
 * launchers, guns, hand targets and rest rotations; these may differ in length, so the index is
 * checked against the list being read. DecideShoot only computes an answer: the derived class
 * stores it in `shoot`, which then drives AimGun and OnAnimatorIK. StoreGunRotations has to run
 * before AimGun, which needs the stored rotations to put a gun back.
 */
#include "gameplay/opponents/gunner.hpp"

#include <bit>

#include "engine/animation/animator.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/time.hpp"
#include "engine/math/random.hpp"
#include "engine/physics/rigidbody.hpp"
#include "gameplay/player/dragon_controller.hpp"
#include "gameplay/player/my_third_person_character.hpp"
#include "kits/weapons/weapon_launcher.hpp"

namespace gameplay {

namespace {

template <class Body>
bool IsLive(const engine::GameObject& object) {
  // A component already marked for destruction can still be found on the object, so it is counted
  // as dead here.
  const Body* body = object.GetComponent<Body>();
  return body != nullptr && !body->isDestroyPending();
}

}  // namespace

bool IsLiveFightingBody(const engine::GameObject* body) {
  if (body == nullptr || !body->activeInHierarchy()) return false;
  // A body's death removes its controlling component, so a dead body carries none.
  return IsLive<MyThirdPersonCharacter>(*body) || IsLive<DragonController>(*body);
}

void TurnYawToward(engine::Transform& self, engine::Vector3 target, float t) {
  engine::Vector3 to = target - self.position();
  // Points closer than 0.1 mm (1e-4 squared is 1e-8) give no usable direction, so the present
  // rotation is kept.
  if (to.sqrMagnitude() < 1e-8f) return;
  const float wanted = engine::Quaternion::LookRotation(to).eulerAngles().y;
  engine::Vector3 euler = self.eulerAngles();
  euler.y = engine::Mathf::LerpAngle(euler.y, wanted, t);
  self.SetEulerAngles(euler);
}

void FallAsCorpse(engine::GameObject& body, std::uint32_t corpseLayer) {
  // The mask's value names the layer; a mask with a single layer bit names that layer.
  int layer = static_cast<int>(corpseLayer);
  // Values below 32 are taken as a layer number, larger ones as a mask: 10 gives layer 10, and
  // 1024, which is bit 10, gives layer 10 too. With several bits set the lowest one counts.
  if (corpseLayer >= 32u) layer = std::countr_zero(corpseLayer);
  body.SetLayer(layer);
  if (auto* rigidbody = body.GetComponent<engine::Rigidbody>()) {
    rigidbody->mass = 1.0f;
    rigidbody->useGravity = true;
    rigidbody->isKinematic = false;
  }
}

bool Gunner::HasWeapon(int index) const {
  return index >= 0 && index < static_cast<int>(WeaponLists.size()) && WeaponLists[index];
}

void Gunner::LaunchWeapon() {
  if (!HasWeapon(CurrentWeapon)) return;
  if (auto* launcher = WeaponLists[CurrentWeapon]->GetComponent<kits::WeaponLauncher>()) {
    launcher->Shoot();
  }
}

// Stores the index without a range check and without changing which weapon is visible; HasWeapon
// then stops a shot from an index that has no weapon. Use SelectWeapon to show the weapon as well.
void Gunner::LaunchWeapon(int index) {
  CurrentWeapon = index;
  LaunchWeapon();
}

void Gunner::SelectWeapon(int index) {
  if (index < 0 || index >= static_cast<int>(WeaponLists.size())) return;
  CurrentWeapon = index;
  ShowOnly(index);
}

void Gunner::ShowOnly(int index) {
  // A weapon's launcher and the gun the model holds may be different objects; both show.
  for (int i = 0; i < static_cast<int>(WeaponLists.size()); ++i) {
    if (WeaponLists[i]) WeaponLists[i]->SetActive(i == index);
    // When both lists hold the same object, the line above has already switched it. An index of -1
    // matches no entry, which is how HideWeapons hides them all.
    if (i < static_cast<int>(GunsLists.size()) && GunsLists[i] && GunsLists[i] != WeaponLists[i]) {
      GunsLists[i]->SetActive(i == index);
    }
  }
}

void Gunner::StoreGunRotations() {
  IniPositions.clear();
  for (const auto& gun : GunsLists) {
    // An empty gun entry still gets a rotation, so that positions in IniPositions keep matching
    // those in GunsLists.
    IniPositions.push_back(gun ? gun->transform()->localRotation()
                               : engine::Quaternion::identity());
  }
}

void Gunner::PickRandomWeapon() {
  if (WeaponLists.empty()) return;
  SelectWeapon(engine::Random::Range(0, static_cast<int>(WeaponLists.size())));
}

void Gunner::HideWeapons() {
  ShowOnly(-1);
}

bool Gunner::DecideShoot(const engine::Animator* animator) const {
  engine::Transform* target = Target.Get();
  if (target == nullptr || !IsLiveFightingBody(target->gameObject())) return false;
  if (animator == nullptr) return false;
  const engine::AnimatorStateInfo upper = animator->GetCurrentAnimatorStateInfo(1);
  if (!upper.IsName("rifle idle")) return false;
  // With `shoot` false, a time of 0.05 keeps it false and 0.12 turns it on. Leaving the state
  // returns false above, so the short wait applies again on the next entry.
  return upper.normalizedTime > 0.1f ? true : shoot;
}

void Gunner::AimGun() {
  if (CurrentWeapon < 0 || CurrentWeapon >= static_cast<int>(GunsLists.size())) return;
  engine::GameObject* gun = GunsLists[CurrentWeapon].Get();
  if (gun == nullptr) return;
  engine::Transform& aimed = *gun->transform();
  engine::Transform* target = Target.Get();
  if (shoot && target != nullptr) {
    const engine::Vector3 to = target->position() + TargetOffsetToUse - aimed.position();
    if (to.sqrMagnitude() < 1e-8f) return;
    const engine::Vector3 look = engine::Quaternion::LookRotation(to).eulerAngles();
    // Only pitch and yaw follow the target; the gun's own roll is kept.
    aimed.SetEulerAngles({look.x, look.y, aimed.eulerAngles().z});
  } else if (CurrentWeapon < static_cast<int>(IniPositions.size())) {
    aimed.SetLocalRotation(IniPositions[CurrentWeapon]);
  }
}

void Gunner::OnAnimatorIK(engine::Animator& animator, int) {
  if (!shoot || CurrentWeapon < 0 || CurrentWeapon >= static_cast<int>(LeftIks.size())) return;
  engine::GameObject* hand = LeftIks[CurrentWeapon].Get();
  if (hand == nullptr) return;
  animator.SetIKPosition(engine::AvatarIKGoal::LeftHand, hand->transform()->position());
  animator.SetIKPositionWeight(engine::AvatarIKGoal::LeftHand, 1.0f);
}

}  // namespace gameplay
