#include "engine/audio/audio_source.hpp"

#include "engine/data/data_error.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/time.hpp"

namespace engine {
namespace {

std::vector<PlayedSound>& Journal() {
  static std::vector<PlayedSound> played;
  return played;
}

}  // namespace

ROBOCITY_REGISTER(AudioSource, t) {
  t.Field("clip", &AudioSource::clip)
      .Field("volume", &AudioSource::volume)
      .Field("loop", &AudioSource::loop)
      .Field("playOnAwake", &AudioSource::playOnAwake)
      .Field("mute", &AudioSource::mute)
      .Method("Play", &AudioSource::Play)
      .Method("Stop", &AudioSource::Stop);
}

FieldError FieldCodec<std::shared_ptr<AudioClip>>::Read(const nlohmann::json& value,
                                                        std::shared_ptr<AudioClip>& out,
                                                        FieldContext&) {
  if (value.is_null()) {
    out.reset();
  } else if (value.is_string()) {
    out = std::make_shared<AudioClip>(value.get<std::string>(), 0.0f);
  } else if (value.is_object() && value.contains("name") && value["name"].is_string()) {
    float length = 0.0f;
    if (value.contains("length")) {
      if (!value["length"].is_number() || value["length"].get<float>() < 0) {
        return "\"length\": expected seconds >= 0";
      }
      length = value["length"].get<float>();
    }
    out = std::make_shared<AudioClip>(value["name"].get<std::string>(), length);
  } else {
    return "expected a clip name or {\"name\", \"length\"}, got " + JsonKind(value);
  }
  return std::nullopt;
}

void AudioSource::Play() {
  if (!clip) return;
  playing_ = true;
  startedAt_ = Time::time();
  Record(*clip, volume, false);
}

void AudioSource::Stop() {
  playing_ = false;
}
void AudioSource::Pause() {
  playing_ = false;
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
  if (!oneShot || !isActiveAndEnabled()) return;
  Record(*oneShot, volume * volumeScale, true);
}

bool AudioSource::isPlaying() const {
  if (!playing_ || !clip) return false;
  if (loop) return true;
  return Time::time() - startedAt_ < clip->length();
}

void AudioSource::OnEnable() {
  if (playOnAwake && !awakePlayed_) {
    awakePlayed_ = true;
    Play();
  }
}

void AudioSource::OnDisable() {
  playing_ = false;
}

void AudioSource::Record(const AudioClip& played, float playVolume, bool oneShot) {
  PlayedSound sound;
  sound.t = Time::unscaledTime();
  sound.objectPath = gameObject() != nullptr ? gameObject()->path() : "";
  sound.clip = played.name();
  sound.volume = mute ? 0.0f : playVolume;
  sound.oneShot = oneShot;
  sound.loop = loop && !oneShot;
  Journal().push_back(std::move(sound));
}

const std::vector<PlayedSound>& AudioSource::Played() {
  return Journal();
}
void AudioSource::ClearPlayed() {
  Journal().clear();
}

}  // namespace engine
