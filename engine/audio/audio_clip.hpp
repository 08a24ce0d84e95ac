// AudioClip: a sound by name and length, with its samples when it was read from a sound file.
// Headless runs have no sound output; sources record what they play instead. A clip named
// without a file is looked up by name in the sounds folder when a window build plays it.
#pragma once

#include <memory>
#include <string>

#include "engine/audio/wav_file.hpp"
#include "engine/core/field_codec.hpp"

namespace engine {

class AudioClip {
 public:
  AudioClip(std::string name, float length) : name_(std::move(name)), length_(length) {}
  AudioClip(std::string name, PcmSound sound)
      : name_(std::move(name)),
        length_(sound.length()),
        sound_(std::make_shared<const PcmSound>(std::move(sound))) {}

  // A WAV file; the clip is named after the file. Throws std::runtime_error naming the file and
  // what is wrong with it.
  [[nodiscard]] static std::shared_ptr<AudioClip> Load(const std::string& path);

  [[nodiscard]] const std::string& name() const { return name_; }
  [[nodiscard]] float length() const { return length_; }
  // Null for a clip known only by name.
  [[nodiscard]] const std::shared_ptr<const PcmSound>& sound() const { return sound_; }

 private:
  std::string name_;
  float length_;
  std::shared_ptr<const PcmSound> sound_;
};

// "name" (a clip of unknown length, taken as 0), {"name": ..., "length": seconds},
// {"file": path} (a WAV file, relative to the scene file; one that cannot be read is an error
// line and a silent clip), or null.
template <>
struct FieldCodec<std::shared_ptr<AudioClip>> {
  static FieldError Read(const nlohmann::json& value, std::shared_ptr<AudioClip>& out,
                         FieldContext& context);
};

}  // namespace engine
