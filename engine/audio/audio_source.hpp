// AudioSource: plays a clip (looping or once) and one-shot clips. Every play is recorded, with the
// moment and the object, so tests and traces can tell what was heard; when the sound device is
// open (window build) the sound is also heard.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_output.hpp"
#include "engine/core/behaviour.hpp"

namespace engine {

struct PlayedSound {
  double t = 0.0;  // unscaled time
  std::string objectPath;
  std::string clip;
  float volume = 1.0f;
  float heard = 1.0f;  // volume times the player's gain for the source's group
  bool oneShot = false;
  bool loop = false;
  bool atPoint = false;  // PlayClipAtPoint: heard from `position`
  Vector3 position;
};

class AudioSource : public Behaviour {
 public:
  // Class-wide state: one value, defined in this class's source file and fresh after its
  // ResetClassState().
  struct State;
  [[nodiscard]] static State& state();

  std::shared_ptr<AudioClip> clip;
  float volume = 1.0f;
  bool loop = false;
  bool playOnAwake = false;
  bool mute = false;
  // Music (the player's music volume) rather than an effect.
  bool music = false;

  void Play();
  void Stop();
  void Pause();
  void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1.0f);
  // Playing until stopped, or (not looping) until the clip's length has passed in game time.
  [[nodiscard]] bool isPlaying() const;

  // Plays a clip once from a point in the world, panned and faded by where it lies from the
  // main camera; needs no source object.
  static void PlayClipAtPoint(const std::shared_ptr<AudioClip>& clip, Vector3 position,
                              float volume = 1.0f);

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Everything played since the last ResetClassState, in order.
  [[nodiscard]] static const std::vector<PlayedSound>& Played();
  static void ResetClassState();

 private:
  [[nodiscard]] AudioGroup group() const { return music ? AudioGroup::Music : AudioGroup::Effects; }
  void Record(const AudioClip& played, float playVolume, bool oneShot);

  bool playing_ = false;
  int channel_ = -1;  // mixer channel of the clip, while the sound device is open
  bool awakePlayed_ = false;
  double startedAt_ = 0.0;
};

}  // namespace engine
