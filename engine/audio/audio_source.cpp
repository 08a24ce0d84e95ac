/*
 * Plays sounds for scene objects and keeps a journal of them, and also loads clips from WAV files
 * and scene data. A play is written to the journal first and then handed to AudioOutput, so the
 * journal is the same with or without a device. Whether a source is playing is decided by game
 * time and the clip's length, not by asking the mixer. The source remembers the channel of its
 * main clip only; one-shots run on by themselves.
 */
#include "engine/audio/audio_source.hpp"

#include <cmath>
#include <filesystem>
#include <map>

#include "engine/audio/audio_output.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/data/data_error.hpp"
#include "engine/io/file.hpp"
#include "engine/platform/log.hpp"
#include "engine/render/camera.hpp"

namespace engine {

struct AudioSource::State {
  // Everything played since the last reset, in order.
  std::vector<PlayedSound> played;
};

AudioSource::State& AudioSource::state() {
  // Made on first use: the layers above reach the engine from their static initialisers.
  static State value;
  return value;
}

// Behaviour::Invoke finds methods by these registered names, so the strings must stay even if a
// C++ member is renamed.
ROBOCITY_REGISTER(AudioSource, t) {
  t.Field("clip", &AudioSource::clip)
      .Field("volume", &AudioSource::volume)
      .Field("music", &AudioSource::music)
      .Field("loop", &AudioSource::loop)
      .Field("playOnAwake", &AudioSource::playOnAwake)
      .Field("mute", &AudioSource::mute)
      .Method("Play", &AudioSource::Play)
      .Method("Stop", &AudioSource::Stop);
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& path) {
  const std::vector<std::uint8_t> bytes = File::ReadAllBytes(path);
  WavDecodeResult decoded = WavFile::Decode(bytes);
  if (!decoded.ok()) throw std::runtime_error("sound file " + path + ": " + decoded.error);
  // The name drops the folder and the last extension: sounds/door.open.wav becomes door.open.
  return std::make_shared<AudioClip>(std::filesystem::path(path).stem().string(),
                                     std::move(decoded.sound));
}

FieldError FieldCodec<std::shared_ptr<AudioClip>>::Read(const nlohmann::json& value,
                                                        std::shared_ptr<AudioClip>& out,
                                                        FieldContext& context) {
  // This form needs "file" as the only key; with a second key the object is judged by its "name"
  // instead.
  if (value.is_object() && value.size() == 1 && value.contains("file") &&
      value["file"].is_string()) {
    std::filesystem::path file(value["file"].get<std::string>());
    if (file.is_relative() && !context.file.empty()) {
      file = std::filesystem::path(context.file).parent_path() / file;
    }
    // Shared by every source that names the file; a broken file is one error line.
    static std::map<std::string, std::shared_ptr<AudioClip>> loaded;
    const std::string key = file.lexically_normal().string();
    auto it = loaded.find(key);
    if (it == loaded.end()) {
      std::shared_ptr<AudioClip> clip;
      try {
        clip = AudioClip::Load(key);
      } catch (const std::exception& e) {
        Debug::LogError(std::string(e.what()) + "; the clip stays silent");
        clip = std::make_shared<AudioClip>(file.stem().string(), 0.0f);
      }
      it = loaded.emplace(key, std::move(clip)).first;
    }
    out = it->second;
    return std::nullopt;
  }
  if (value.is_null()) {
    out.reset();
  } else if (value.is_string()) {
    out = std::make_shared<AudioClip>(value.get<std::string>(), 0.0f);
  } else if (value.is_object() && value.contains("name") && value["name"].is_string()) {
    float length = 0.0f;
    if (value.contains("length")) {
      // The type is tested before the value is read, since reading a string as a number would
      // throw.
      if (!value["length"].is_number() || value["length"].get<float>() < 0) {
        return "\"length\": expected seconds >= 0";
      }
      length = value["length"].get<float>();
    }
    out = std::make_shared<AudioClip>(value["name"].get<std::string>(), length);
  } else {
    return "expected a clip name, {\"name\", \"length\"} or {\"file\"}, got " + JsonKind(value);
  }
  return std::nullopt;
}

// Starts the clip from the beginning, stopping its earlier play first so the two don't overlap.
// Without a clip nothing changes.
void AudioSource::Play() {
  if (!clip) return;
  AudioOutput::Stop(channel_, clip.get());
  playing_ = true;
  startedAt_ = Time::time();
  Record(*clip, volume, false);
  // A muted source still plays, at volume 0, and so still takes up a channel. Record gets the
  // plain volume because it applies mute itself.
  channel_ = AudioOutput::Play(clip, mute ? 0.0f : volume, loop, group());
}

// The channel is forgotten only after it was used to stop the sound. A second call, as when
// OnDestroy follows OnDisable, finds -1 and does nothing.
void AudioSource::Stop() {
  playing_ = false;
  AudioOutput::Stop(channel_, clip.get());
  channel_ = -1;
}
// No position is kept, so the next Play starts from the beginning.
void AudioSource::Pause() {
  Stop();
}

// The channel is not stored, so one-shots may overlap and isPlaying ignores them. Unlike Play,
// this does nothing on an inactive or disabled source.
void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
  if (!oneShot || !isActiveAndEnabled()) return;
  Record(*oneShot, volume * volumeScale, true);
  AudioOutput::Play(oneShot, mute ? 0.0f : volume * volumeScale, false, group());
}

void AudioSource::PlayClipAtPoint(const std::shared_ptr<AudioClip>& clip, Vector3 position,
                                  float volume) {
  if (!clip) return;
  PlayedSound sound;
  sound.t = Time::unscaledTime();
  sound.clip = clip->name();
  sound.volume = volume;
  // Holds the gain but not the fade by distance, so the value doesn't depend on the camera.
  sound.heard = volume * AudioOutput::Gain(AudioGroup::Effects);
  sound.oneShot = true;
  sound.atPoint = true;
  sound.position = position;
  AudioSource::state().played.push_back(std::move(sound));
  const int channel = AudioOutput::Play(clip, volume, false);
  const Camera* listener = Camera::main();
  // Without a main camera the sound is still heard, centred and unfaded.
  if (channel < 0 || listener == nullptr) return;
  // Where the sound lies as the listener faces: 0 degrees ahead, 90 to the right; it fades
  // over the first 50 units.
  const Vector3 local = listener->transform()->InverseTransformDirection(
      position - listener->transform()->position());
  // A sound 10 units to the right has x 10 and z 0, which gives 90 degrees and distance 0.2.
  // Beyond 50 units Place clamps the distance to 1.
  const float angle = std::atan2(local.x, local.z) * Mathf::Rad2Deg;
  AudioOutput::Place(channel, angle, local.magnitude() / 50.0f);
}

// A 3 second clip started at time 10 counts as playing until just before 13. After that playing_
// stays true, and only the time test makes the answer false.
bool AudioSource::isPlaying() const {
  if (!playing_ || !clip) return false;
  if (loop) return true;
  return Time::time() - startedAt_ < clip->length();
}

void AudioSource::OnEnable() {
  // Once per life of the source: enabling it again does not restart the clip.
  if (playOnAwake && !awakePlayed_) {
    awakePlayed_ = true;
    Play();
  }
}

void AudioSource::OnDisable() {
  Stop();
}

void AudioSource::OnDestroy() {
  Stop();
}

// Mute sets both volumes to 0 but the entry is still made. At volume 0.5, master 0.5 and effects
// 0.8, heard is 0.2; later changes of the gains don't alter it.
void AudioSource::Record(const AudioClip& played, float playVolume, bool oneShot) {
  PlayedSound sound;
  sound.t = Time::unscaledTime();
  sound.objectPath = gameObject() != nullptr ? gameObject()->path() : "";
  sound.clip = played.name();
  sound.volume = mute ? 0.0f : playVolume;
  sound.heard = sound.volume * AudioOutput::Gain(group());
  sound.oneShot = oneShot;
  sound.loop = loop && !oneShot;
  AudioSource::state().played.push_back(std::move(sound));
}

// Refers to the live journal, so a later play can move its entries; copy what must be kept.
const std::vector<PlayedSound>& AudioSource::Played() {
  return AudioSource::state().played;
}
void AudioSource::ResetClassState() {
  AudioSource::state().played.clear();
}

}  // namespace engine
