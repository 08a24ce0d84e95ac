// AudioClip: a sound by name and length. Headless runs have no sound output; sources record what
// they play instead.
#pragma once

#include <memory>
#include <string>

#include "engine/core/field_codec.hpp"

namespace engine {

class AudioClip {
 public:
  AudioClip(std::string name, float length) : name_(std::move(name)), length_(length) {}
  [[nodiscard]] const std::string& name() const { return name_; }
  [[nodiscard]] float length() const { return length_; }

 private:
  std::string name_;
  float length_;
};

// "name" (a clip of unknown length, taken as 0), {"name": ..., "length": seconds}, or null.
template <>
struct FieldCodec<std::shared_ptr<AudioClip>> {
  static FieldError Read(const nlohmann::json& value, std::shared_ptr<AudioClip>& out,
                         FieldContext& context);
};

}  // namespace engine
