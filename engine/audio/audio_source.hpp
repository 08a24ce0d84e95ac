// AudioSource: plays a clip (looping or once) and one-shot clips. Every play is recorded, with the
// moment and the object, so tests and traces can tell what was heard.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.hpp"
#include "engine/core/behaviour.hpp"

namespace engine {

struct PlayedSound {
  double t = 0.0;  // unscaled time
  std::string objectPath;
  std::string clip;
  float volume = 1.0f;
  bool oneShot = false;
  bool loop = false;
};

class AudioSource : public Behaviour {
 public:
  std::shared_ptr<AudioClip> clip;
  float volume = 1.0f;
  bool loop = false;
  bool playOnAwake = false;
  bool mute = false;

  void Play();
  void Stop();
  void Pause();
  void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1.0f);
  // Playing until stopped, or (not looping) until the clip's length has passed in game time.
  [[nodiscard]] bool isPlaying() const;

  void OnEnable() override;
  void OnDisable() override;

  // Everything played since the last ClearPlayed, in order.
  [[nodiscard]] static const std::vector<PlayedSound>& Played();
  static void ClearPlayed();

 private:
  void Record(const AudioClip& played, float playVolume, bool oneShot);

  bool playing_ = false;
  bool awakePlayed_ = false;
  double startedAt_ = 0.0;
};

}  // namespace engine
