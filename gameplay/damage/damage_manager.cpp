/*
 * Takes hits off an object's health and, once it reaches zero, turns the death into level counts,
 * effects and removal. ApplyDamageFrom is the way in: it lowers hp, records hits landed by the
 * player, lists the object as wounded and calls Dead. Dead lets Destruction choose the outcome
 * from the object's components, then removes the object and tests for success. The wounded list
 * and the last player hit are shared by all instances, and the kill mark travels through
 * GlobalScripts::state.
 */
#include "gameplay/damage/damage_manager.hpp"

#include <array>
#include <utility>
#include <vector>

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/transform.hpp"
#include "engine/math/random.hpp"
#include "engine/platform/log.hpp"
#include "engine/ui/image.hpp"
#include "gameplay/flow/game_manager.hpp"
#include "gameplay/flow/objective_handler.hpp"
#include "gameplay/opponents/police_man_ai.hpp"
#include "gameplay/opponents/robot_ai.hpp"
#include "gameplay/player/dragon_controller.hpp"
#include "gameplay/player/my_third_person_character.hpp"
#include "kits/traffic/ts_simple_car.hpp"
#include "kits/vehicle/vehicle_controller.hpp"
#include "menus/global_scripts.hpp"

namespace gameplay {

DamageManager::State DamageManager::state;

// The current hp is not registered; Awake fills it from HP.
ROBOCITY_REGISTER(DamageManager, t) {
  t.Field("HealthBar", &DamageManager::HealthBar)
      .Field("HitSound", &DamageManager::HitSound)
      .Field("Effect", &DamageManager::Effect)
      .Field("UseRotationOf", &DamageManager::UseRotationOf)
      .Field("HP", &DamageManager::HP)
      .Field("onetimecheck", &DamageManager::onetimecheck)
      .Field("CanDestroy", &DamageManager::CanDestroy)
      .Method("Dead", &DamageManager::Dead)
      .Method("ApplyDamage", &DamageManager::ApplyDamage);
}

namespace {

constexpr const char* kPlayerTag = "Player";
// Seconds from the player's car exploding to the failure dialog.
constexpr float kCarLossFailDelay = 2.0f;

// The level index's target kind: levels cycle through cars, enemy robots and police cars.
constexpr std::array<std::string_view, 10> kTargetTags = {
    "TrafficCar", "RobotAI",    "PoliceCar", "TrafficCar", "RobotAI",
    "PoliceCar",  "TrafficCar", "RobotAI",   "PoliceCar",  "RobotAI"};

// Every target is met: the traffic stops its routines and the success comes 4 s later.
void SuccessTest() {
  ObjectiveHandler* goals = LiveObjectives();
  if (goals == nullptr || !goals->TargetsMet()) return;
  if (auto* car = kits::TSSimpleCar::instance.Get()) car->StopAllCoroutines();
  if (GameManager::state.instance != nullptr) GameManager::state.instance->OnSuccessBefore();
}

}  // namespace

std::string_view TargetTagOfLevel(int levelIndex) {
  // Index 4 gives "RobotAI"; -1 or 10 gives an empty tag, which MarkTargetKindHit treats as no
  // target kind.
  if (levelIndex < 0 || levelIndex >= static_cast<int>(kTargetTags.size())) return {};
  return kTargetTags[static_cast<std::size_t>(levelIndex)];
}

void MarkTargetKindHit(const engine::GameObject& hit) {
  std::string_view kind = TargetTagOfLevel(GlobalScripts::state.CurrLevelIndex);
  // Only raises the mark; ApplyDamageFrom clears it, so the call belongs directly before the hit
  // it describes.
  if (!kind.empty() && hit.CompareTag(kind)) GlobalScripts::state.enemydead = true;
}

bool OfPlayer(const engine::GameObject* object) {
  // Climbs from the object to its root, so a part counts when any ancestor has the tag. A null
  // object, as in a hit with no known attacker, gives false.
  for (const engine::Transform* t = object != nullptr ? object->transform() : nullptr; t != nullptr;
       t = t->parent()) {
    if (t->gameObject()->CompareTag(kPlayerTag)) return true;
  }
  return false;
}

const std::vector<engine::Ref<DamageManager>>& DamageManager::Wounded() {
  PruneWounded();
  // This is the shared list itself, so a hit applied while a caller walks it can add or erase
  // entries and invalidate the iteration.
  return state.wounded;
}

void DamageManager::PruneWounded() {
  std::erase_if(state.wounded, [](const engine::Ref<DamageManager>& entry) {
    DamageManager* health = entry.Get();
    if (health == nullptr) return true;
    const bool gone = health->hp <= 0 || health->hp >= health->HP;
    // Clearing the flag lets an object that was healed or revived be listed again at its next
    // wound.
    if (gone) health->listedWounded_ = false;
    return gone;
  });
}

void DamageManager::NoteWounded() {
  // The flag keeps an object hit repeatedly to one entry, in its first place.
  if (listedWounded_ || hp <= 0 || hp >= HP) return;
  PruneWounded();  // what is over goes before the list grows
  listedWounded_ = true;
  state.wounded.emplace_back(this);
}

void DamageManager::Awake() {
  hp = HP;
  ShowHealth();
}

void DamageManager::OnEnable() {
  // The player's bodies keep their damage across the robot/car switches.
  if (!gameObject()->CompareTag(kPlayerTag)) hp = HP;
  ShowHealth();
}

void DamageManager::ShowHealth() {
  if (!HealthBar) return;
  // The casts keep the fraction: 50 of 200 gives 0.25, where integer division would give 0.
  HealthBar->SetFillAmount(HP > 0 ? static_cast<float>(hp) / static_cast<float>(HP) : 0.0f);
}

void DamageManager::ApplyDamage(int damage) {
  ApplyDamageFrom(damage, nullptr);
}

void DamageManager::ApplyDamageFrom(int damage, const engine::GameObject* attacker) {
  auto& shared = GlobalScripts::state;
  // The target-kind mark belongs to this hit alone: a hit the object survives (or one on a wreck)
  // leaves nothing behind for the next death of something else to count.
  const bool markedKill = std::exchange(shared.enemydead, false);
  // A wreck takes no more hits, so Dead is not run again from here; the mark has already been
  // cleared above.
  if (hp <= 0) return;
  if (!HitSound.empty()) {
    const auto& clip = HitSound[engine::Random::Below(HitSound.size())];
    if (clip) engine::AudioSource::PlayClipAtPoint(clip, transform()->position());
  }
  hp -= damage;
  // Judged after the subtraction and before Dead: a hit of 20 on hp 15 leaves -5 and is recorded
  // as a kill. The position is stored apart from the reference, so it outlasts the object.
  if (OfPlayer(attacker) && !OfPlayer(gameObject())) {
    ++state.playerHits;
    state.lastPlayerHit = engine::Ref<DamageManager>(this);
    state.lastPlayerHitAt = transform()->position();
    state.lastPlayerHitKilled = hp <= 0;
  }
  NoteWounded();
  if (hp <= 0) {
    Dead();
    engine::Debug::Log("mrrrr gya");
    // Uses the copy taken at the top, since the shared mark is already cleared. onetimecheck
    // limits an object to one counted kill, even if it is re-enabled with full health.
    if (markedKill && onetimecheck) {
      ++shared.enemycount;
      onetimecheck = false;
    }
  }
  ShowHealth();
}

void DamageManager::Dead() {
  // If Destruction leads back here, the depth goes from 1 to 2 and the inner call returns at 1,
  // leaving its choice in removal_ for the outer call to carry out.
  ++deadDepth_;
  Destruction();
  --deadDepth_;
  if (deadDepth_ > 0) return;
  // Taken and reset together, so a later death starts from None. The test follows because
  // Destruction has raised the counts by now.
  Remove(std::exchange(removal_, Removal::None));
  SuccessTest();
}

void DamageManager::Destruction() {
  ObjectiveHandler* goals = LiveObjectives();
  const bool playerBody = gameObject()->CompareTag(kPlayerTag);
  if (Effect) {
    // UseRotationOf also decides the counting: an object with an effect adds to the car crashes
    // only when set to Effect, not Self.
    if (UseRotationOf == EffectRotations::Effect && goals != nullptr && !playerBody) {
      ++goals->carCrashCount;
      goals->ShowCars();
    }
    SpawnEffect(UseRotationOf);
    // Only noted here, as the object must last until the outermost Dead finishes.
    removal_ = CanDestroy ? Removal::Destroy : Removal::Deactivate;
    if (GetComponent<kits::VehicleController>() != nullptr) LosePlayerCar();
    // With an effect set, the component checks below are skipped, so no Die call is made from
    // here.
    return;
  }
  // The first component found decides. The branches that call a death routine leave removal_ as it
  // is, normally None, so Remove then does nothing.
  if (auto* robot = GetComponent<RobotAI>()) {
    if (goals != nullptr) {
      ++goals->robotCount;
      goals->ShowRobots();
    }
    robot->Die();
  } else if (auto* character = GetComponent<MyThirdPersonCharacter>()) {
    character->die();
  } else if (auto* dragon = GetComponent<DragonController>()) {
    dragon->Die();
  } else if (GetComponent<kits::VehicleController>() != nullptr) {
    // A car given no effect in the scene: counted, then it only goes away.
    if (goals != nullptr && !playerBody) {
      ++goals->carCrashCount;
      goals->ShowCars();
    }
    removal_ = Removal::Deactivate;
    if (playerBody) LosePlayerCar();
  } else if (auto* policeman = GetComponent<PoliceManAI>()) {
    if (goals != nullptr) {
      ++goals->policeCount;
      goals->ShowPolice();
    }
    policeman->Die();
  }
}

void DamageManager::SpawnEffect(EffectRotations rotation) {
  engine::GameObject* effect = Effect.Get();
  if (effect == nullptr) return;
  engine::Quaternion turn =
      rotation == EffectRotations::Self ? transform()->rotation() : effect->transform()->rotation();
  Instantiate(effect, transform()->position(), turn);
}

void DamageManager::LosePlayerCar() {
  if (GameManager::state.instance != nullptr)
    GameManager::state.instance->OnFailAfter(kCarLossFailDelay);
  // Switches the car's controls off at once, while the failure is asked for with a 2 s delay.
  if (auto* car = GetComponent<kits::VehicleController>()) {
    if (car->controls) car->controls->SetActive(false);
  }
}

void DamageManager::Remove(Removal removal) {
  if (removal == Removal::None) return;
  // The player's bodies are only switched off: the body switch and the opponents' targets keep
  // pointing at them until the failure dialog.
  if (removal == Removal::Destroy && !gameObject()->CompareTag(kPlayerTag)) {
    Destroy(gameObject());
  } else {
    gameObject()->SetActive(false);
  }
}

}  // namespace gameplay
