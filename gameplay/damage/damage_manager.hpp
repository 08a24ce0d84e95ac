// DamageManager: the health of everything that can be destroyed in a game (the player's robot and
// vehicles, enemy robots, policemen, police cars, traffic cars). Hits lower `hp`; at zero,
// `Dead()` decides from the object's other components what the destruction means: a target
// counted against the level, the player's body lost, or an object that only explodes.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/core/field_codec.hpp"
#include "engine/core/ref.hpp"
#include "engine/math/math.hpp"

namespace engine {
class GameObject;
class AudioClip;
class Image;
}  // namespace engine

namespace gameplay {

// Which rotation a spawned effect takes: the effect template's own, or the object's.
enum class EffectRotations { Effect = 0, Self = 1 };

class DamageManager : public engine::Behaviour {
 public:
  struct State {
    // Objects a hit has left alive below full health (the health bars over them read this);
    // entries that died, went or were healed are dropped as the list is read.
    std::vector<engine::Ref<DamageManager>> wounded;
    // Hits the player's bodies have landed on something else, and the last one's object, where
    // it stood and whether it destroyed it (the hit marker and the flash follow them).
    int playerHits = 0;
    engine::Ref<DamageManager> lastPlayerHit;
    engine::Vector3 lastPlayerHitAt;
    bool lastPlayerHitKilled = false;
  };
  static State state;

  engine::Ref<engine::Image> HealthBar;
  std::vector<std::shared_ptr<engine::AudioClip>> HitSound;
  engine::Ref<engine::GameObject> Effect;
  EffectRotations UseRotationOf = EffectRotations::Effect;
  int HP = 100;
  int hp = 0;
  bool onetimecheck = true;
  bool CanDestroy = false;

  void ApplyDamage(int damage);
  // The same hit, dealt by `attacker` (the shooter, the kicking robot, the thrower); a hit from
  // one of the player's bodies on anything else counts in `state.playerHits`.
  void ApplyDamageFrom(int damage, const engine::GameObject* attacker);
  // The objects below full health and still alive, in the order they were first hurt.
  [[nodiscard]] static const std::vector<engine::Ref<DamageManager>>& Wounded();
  // The destruction step. A call made while another runs for the same object (an enemy robot's
  // death exploding its car) does its own counting and effect; the object goes, and the success
  // test runs, once, when the outermost call ends.
  void Dead();

  void Awake() override;
  void OnEnable() override;

 private:
  void Destruction();
  void SpawnEffect(EffectRotations rotation);
  void LosePlayerCar();
  enum class Removal { None, Destroy, Deactivate };
  void Remove(Removal removal);
  void ShowHealth();

  void NoteWounded();
  static void PruneWounded();

  int deadDepth_ = 0;
  bool listedWounded_ = false;
  Removal removal_ = Removal::None;
};

// The tag of the kind that counts as a free-mode kill at the level index being played, or empty
// outside the ten levels.
[[nodiscard]] std::string_view TargetTagOfLevel(int levelIndex);
// Before a hit is applied (kicks on police cars, area damage): raises `GlobalScripts.enemydead`
// when `hit` is of the current level's target kind.
void MarkTargetKindHit(const engine::GameObject& hit);
// `object` is one of the player's bodies or part of one.
[[nodiscard]] bool OfPlayer(const engine::GameObject* object);

}  // namespace gameplay

ROBOCITY_ENUM_NAMES(gameplay::EffectRotations, {"Effect", gameplay::EffectRotations::Effect},
                    {"Self", gameplay::EffectRotations::Self});
