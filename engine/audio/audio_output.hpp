// AudioOutput: the window build's sound device through SDL2_mixer. Open it once the window is
// up; without a sound device Open writes one line saying so and the game runs silent (sources
// still record what they play). Each clip becomes one mixer chunk, made on first play.
#pragma once

#include <memory>
#include <string>

#include "engine/audio/audio_clip.hpp"

namespace engine {

// What a sound is heard as: the player sets one volume per group under a master volume.
enum class AudioGroup { Effects, Music };

class AudioOutput {
 public:
  // Class-wide state: one value, defined in this class's source file and fresh after its
  // ResetClassState().
  struct State;
  [[nodiscard]] static State& state();

  static constexpr int kChannels = 32;

  // True when sound plays from now on; false (one log line) when there is no device.
  static bool Open();
  static void Close();
  [[nodiscard]] static bool isOpen();

  // The mixer channel the clip plays on, or -1 (closed, no free channel, no samples). It is heard
  // at `volume` times the group's gain, and follows later changes of the gains.
  static int Play(const std::shared_ptr<AudioClip>& clip, float volume, bool loop,
                  AudioGroup group = AudioGroup::Effects);
  // Stops `channel` if it still plays `clip` (the channel may have gone to another sound).
  static void Stop(int channel, const AudioClip* clip);
  [[nodiscard]] static bool IsPlaying(int channel, const AudioClip* clip);
  // Pans and fades a playing channel: angle in degrees (0 ahead, 90 right), distance 0..1.
  static void Place(int channel, float angleDegrees, float distance);

  // The player's volumes, each 0..1; sounds playing now change at once. Kept while the output
  // is closed (headless runs record what would be heard).
  static void SetVolumes(float master, float music, float effects);
  // master x the group's volume.
  [[nodiscard]] static float Gain(AudioGroup group);
  // Forgets the volumes (back to full).
  static void ResetClassState();

  // Where clips known only by name are looked up as NAME.wav; the streaming-assets folder's
  // "sounds" folder unless set.
  static void SetSoundFolder(std::string folder);
  [[nodiscard]] static std::string soundFolder();
};

}  // namespace engine
