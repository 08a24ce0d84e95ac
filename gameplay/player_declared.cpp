// The game flow, health and player-body types other gameplay parts call into, with the
// behaviour they have so far; each grows in its own file.
#include "engine/audio/audio_clip.hpp"
#include "engine/core/registry.hpp"
#include "engine/ui/image.hpp"
#include "gameplay/damage_manager.hpp"
#include "gameplay/game_manager.hpp"

namespace gameplay {

GameManager::State GameManager::state;

ROBOCITY_REGISTER(GameManager, t) {
  t.Method("OnFail", &GameManager::OnFail).Method("OnSuccess", &GameManager::OnSuccess);
}
ROBOCITY_REGISTER(DamageManager, t) {
  t.Field("HealthBar", &DamageManager::HealthBar)
      .Field("Effect", &DamageManager::Effect)
      .Field("HP", &DamageManager::HP)
      .Field("onetimecheck", &DamageManager::onetimecheck)
      .Field("CanDestroy", &DamageManager::CanDestroy);
}

void GameManager::Awake() {
  state.instance = this;
}
void GameManager::OnDestroy() {
  if (state.instance == this) state.instance = nullptr;
}
void GameManager::OnFail() {}
void GameManager::OnFailAfter(float t) {
  Invoke("OnFail", t);
}
void GameManager::OnSuccessBefore() {
  Invoke("OnSuccess", 4.0f);
}
void GameManager::OnSuccess() {}

void DamageManager::Awake() {
  hp = HP;
}
void DamageManager::OnEnable() {}
void DamageManager::ApplyDamage(int damage) {
  if (hp <= 0) return;
  hp -= damage;
  if (hp <= 0) Dead();
}
void DamageManager::Dead() {}

}  // namespace gameplay
