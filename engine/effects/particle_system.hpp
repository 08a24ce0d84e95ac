// ParticleSystem: a particle effect as the game sees it (explosions, fire, dust): it plays for
// its duration (or loops), emits particles at its rate and on demand, and each particle lives
// for its lifetime in game time. Only the count and timing are simulated; the window build
// draws what is alive.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/behaviour.hpp"

namespace engine {

class ParticleSystem : public Behaviour {
 public:
  float duration = 5.0f;       // seconds of one emission cycle
  bool loop = true;            // start the next cycle at the end of one
  bool playOnAwake = true;     // play each time the object becomes active
  float emissionRate = 10.0f;  // particles per second while emitting
  int burst = 0;               // particles emitted at once when a cycle starts
  float startLifetime = 5.0f;  // seconds each particle lives
  int maxParticles = 1000;     // emission beyond this many alive is dropped

  // Starts emitting from the beginning of a cycle (or resumes after Pause).
  void Play();
  // Stops emitting; particles alive live out their lifetime.
  void Stop();
  // Stops emitting and removes every particle.
  void StopAndClear();
  void Pause();
  void Clear();
  // Emits `count` particles now, playing or not (up to maxParticles).
  void Emit(int count);

  // Emitting, or after a non-looping cycle ended while its particles are still alive.
  [[nodiscard]] bool isPlaying() const { return playing_; }
  [[nodiscard]] bool isEmitting() const { return emitting_; }
  [[nodiscard]] bool isPaused() const { return paused_; }
  [[nodiscard]] int particleCount() const { return static_cast<int>(ages_.size()); }
  // The live particles' ages, oldest first; the first is particle number
  // spawnedCount() - particleCount(), the others follow on.
  [[nodiscard]] const std::vector<float>& ages() const { return ages_; }
  [[nodiscard]] std::uint64_t spawnedCount() const { return spawned_; }
  // Seconds into the current cycle.
  [[nodiscard]] float time() const { return time_; }

  void OnEnable() override;
  void Update() override;

 private:
  void StartCycle();
  void Spawn(int count);

  std::vector<float> ages_;    // seconds each live particle has lived
  std::uint64_t spawned_ = 0;  // particles emitted since the system was made
  float time_ = 0.0f;
  float owed_ = 0.0f;  // fraction of a particle the rate has run up
  bool playing_ = false;
  bool emitting_ = false;
  bool paused_ = false;
};

}  // namespace engine
