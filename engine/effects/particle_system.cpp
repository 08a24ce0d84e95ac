/*
 * Simulates particles as a list of ages. Play opens a cycle with its burst, and Update then ages
 * the list, removes the expired and turns elapsed time into new particles. Spawn is the one place
 * that adds particles, so the limit holds for bursts, rate and Emit alike.
 */
#include "engine/effects/particle_system.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/registry.hpp"
#include "engine/core/time.hpp"

namespace engine {

ROBOCITY_REGISTER(ParticleSystem, t) {
  t.Field("duration", &ParticleSystem::duration)
      .Field("loop", &ParticleSystem::loop)
      .Field("playOnAwake", &ParticleSystem::playOnAwake)
      .Field("emissionRate", &ParticleSystem::emissionRate)
      .Field("burst", &ParticleSystem::burst)
      .Field("startLifetime", &ParticleSystem::startLifetime)
      .Field("maxParticles", &ParticleSystem::maxParticles)
      .Method("Play", &ParticleSystem::Play)
      .Method("Stop", &ParticleSystem::Stop)
      .Method("Pause", &ParticleSystem::Pause)
      .Method("Clear", &ParticleSystem::Clear)
      .Method("Emit", &ParticleSystem::Emit);
}

void ParticleSystem::OnEnable() {
  if (playOnAwake) {
    Clear();
    Play();
  }
}

void ParticleSystem::Play() {
  // Resuming keeps the cycle time and the owed fraction. If Stop came before Pause, this only lets
  // the remaining particles age on.
  if (paused_) {
    paused_ = false;
    return;
  }
  if (emitting_) return;
  playing_ = true;
  emitting_ = true;
  StartCycle();
}

void ParticleSystem::Stop() {
  emitting_ = false;
  playing_ = false;
  paused_ = false;
}

void ParticleSystem::StopAndClear() {
  Stop();
  Clear();
}

void ParticleSystem::Pause() {
  if (playing_ || !ages_.empty()) paused_ = true;
}

void ParticleSystem::Clear() {
  ages_.clear();
  owed_ = 0.0f;
}

void ParticleSystem::Emit(int count) {
  Spawn(count);
}

void ParticleSystem::StartCycle() {
  time_ = 0.0f;
  owed_ = 0.0f;
  Spawn(burst);
}

void ParticleSystem::Spawn(int count) {
  // With 990 alive and a maximum of 1000, a count of 25 makes 10. Room is kept at zero or more
  // because maxParticles may be lowered below the live count.
  int room = std::max(0, maxParticles - static_cast<int>(ages_.size()));
  const auto made = static_cast<std::size_t>(std::clamp(count, 0, room));
  ages_.insert(ages_.end(), made, 0.0f);
  spawned_ += made;
}

void ParticleSystem::Update() {
  if (paused_) return;
  float dt = Time::deltaTime();
  if (dt <= 0.0f) return;
  // Particles age first, so one emitted this frame lives its full lifetime from now on.
  for (float& age : ages_) age += dt;
  std::erase_if(ages_, [this](float age) { return age >= startLifetime; });
  while (emitting_ && dt > 0.0f) {
    float left = std::max(0.0f, duration - time_);
    // A frame can span cycles: at 4.9 s of 5 with dt 0.3, 0.1 goes to this cycle and 0.2 to the
    // next.
    float step = std::min(dt, left);
    owed_ += emissionRate * step;
    // A hair of slack, so ten frames of 0.1 s at 10 a second make ten particles.
    int whole = static_cast<int>(std::floor(owed_ + 1e-4f));
    owed_ = std::max(0.0f, owed_ - static_cast<float>(whole));
    Spawn(whole);
    time_ += step;
    dt -= step;
    if (time_ < duration - 1e-5f) break;
    if (!loop) {
      emitting_ = false;
      break;
    }
    StartCycle();
    // With a zero duration dt would never shrink and the loop would not end, so such a system gets
    // one cycle start per frame.
    if (!(duration > 0.0f)) break;
  }
  if (!emitting_ && ages_.empty()) playing_ = false;
}

}  // namespace engine
