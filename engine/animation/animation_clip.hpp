// AnimationClip: keyframed transforms of an object and of its children by path, with events at
// normalised times. Robots and the dragon are hierarchies of primitives, so a clip moves, turns
// and scales the parts ("Body/LeftArm") rather than deforming a mesh. The track with the empty
// path animates the animator's own object: that track is the clip's root motion.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component_type.hpp"
#include "engine/core/field_codec.hpp"
#include "engine/math/math.hpp"

namespace engine {

// One key: time in seconds and a value (a position, Euler angles in degrees, or a scale).
// Scene data writes a key as [time, x, y, z].
struct AnimationKey {
  float time = 0.0f;
  Vector3 value;
};

// The keys of one child; each property is animated only when it has keys.
struct TransformTrack {
  std::string path;  // below the animator's object; "" is the object itself
  std::vector<AnimationKey> position;
  std::vector<AnimationKey> rotation;  // Euler degrees as keyed; sampled as rotations
  std::vector<AnimationKey> scale;

  // Filled when the clip is checked: the rotation keys as quaternions.
  std::vector<Quaternion> rotationValues;
};

// A method called by name on the animator's object when playback passes `time` (normalised,
// 0..1 of the clip). The argument is optional and typed by what the JSON gives.
struct AnimationEvent {
  float time = 0.0f;
  std::string function;
  MethodArg argument;
};

struct AnimationClip {
  std::string name;
  float length = 1.0f;  // seconds
  std::vector<TransformTrack> tracks;
  std::vector<AnimationEvent> events;  // sorted by time once checked

  // Sorts keys and events, converts rotations; an error text names what is wrong.
  [[nodiscard]] FieldError Check();
  // The root track (empty path) or null.
  [[nodiscard]] const TransformTrack* rootTrack() const;
};

// Sampling at a time in seconds inside [0, length]; before the first key the first value holds,
// after the last key the last one.
[[nodiscard]] Vector3 SampleVector(const std::vector<AnimationKey>& keys, float time);
[[nodiscard]] Quaternion SampleRotation(const TransformTrack& track, float time);

template <>
struct FieldCodec<AnimationKey> {
  static FieldError Read(const nlohmann::json& value, AnimationKey& out, FieldContext& context);
};

template <>
struct FieldCodec<MethodArg> {
  static FieldError Read(const nlohmann::json& value, MethodArg& out, FieldContext& context);
};

}  // namespace engine

ROBOCITY_RECORD(engine::TransformTrack, r) {
  r.Field("path", &engine::TransformTrack::path)
      .Field("position", &engine::TransformTrack::position)
      .Field("rotation", &engine::TransformTrack::rotation)
      .Field("scale", &engine::TransformTrack::scale);
}

ROBOCITY_RECORD(engine::AnimationEvent, r) {
  r.Field("time", &engine::AnimationEvent::time)
      .Field("function", &engine::AnimationEvent::function)
      .Field("argument", &engine::AnimationEvent::argument);
}

ROBOCITY_RECORD(engine::AnimationClip, r) {
  r.Field("name", &engine::AnimationClip::name)
      .Field("length", &engine::AnimationClip::length)
      .Field("tracks", &engine::AnimationClip::tracks)
      .Field("events", &engine::AnimationClip::events);
}
