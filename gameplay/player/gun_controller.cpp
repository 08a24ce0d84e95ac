/*
 * Counts the time since the last shot in fireTime and uses that one timer both to allow the next
 * shot and to end the muzzle effects. Sound, particles and light are each optional.
 */
#include "gameplay/player/gun_controller.hpp"

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/time.hpp"
#include "engine/input/input.hpp"
#include "engine/render/light.hpp"

namespace gameplay {

ROBOCITY_REGISTER(GunController, t) {
  t.Field("audio", &GunController::audio)
      .Field("shoot", &GunController::shoot)
      .Field("FireParticle", &GunController::FireParticle)
      .Field("fireLight", &GunController::fireLight)
      .Field("delay", &GunController::delay)
      .Field("effectsDisplayTime", &GunController::effectsDisplayTime);
}

void GunController::Update() {
  fireTime += engine::Time::deltaTime();
  if (engine::Input::GetMouseButton(0) && fireTime > delay) {
    // The excess time is dropped: with frames of 0.04 s and a delay of 0.15, shots come every 0.16
    // s.
    fireTime = 0.0f;
    if (engine::AudioSource* source = audio.Get(); source != nullptr && shoot) {
      source->PlayOneShot(shoot);
    }
    if (FireParticle) FireParticle->SetActive(true);
    if (fireLight) fireLight->SetEnabled(true);
  }
  // With the defaults the effects last 0.03 s; a shot has just reset the timer, so they survive
  // its own frame.
  if (fireTime >= delay * effectsDisplayTime) {
    if (FireParticle) FireParticle->SetActive(false);
    if (fireLight) fireLight->SetEnabled(false);
  }
}

}  // namespace gameplay
