/*
 * Validates and prepares animation clips, then samples them. The two codecs turn JSON into keys
 * and event arguments; Check then sorts keys and events by time and converts rotation keys to
 * quaternions. SampleVector and SampleRotation both use Span to pick a key pair and blend between
 * them, so they need a clip that has passed Check and has not had its keys edited since.
 */
#include "engine/animation/animation_clip.hpp"

#include <algorithm>

namespace engine {

FieldError FieldCodec<AnimationKey>::Read(const nlohmann::json& value, AnimationKey& out,
                                          FieldContext&) {
  if (!value.is_array() || value.size() != 4) {
    return "a key is [time, x, y, z], got " + detail::JsonKind(value);
  }
  float v[4];
  for (std::size_t i = 0; i < 4; ++i) {
    if (!value[i].is_number()) return "a key is [time, x, y, z] of numbers";
    v[i] = value[i].get<float>();
  }
  // Written as a negated >= so that NaN is refused too; a plain < 0 test would let it through and
  // break the ordering the sort relies on.
  if (!(v[0] >= 0.0f)) return "a key's time must not be negative";
  out = {v[0], {v[1], v[2], v[3]}};
  return std::nullopt;
}

FieldError FieldCodec<MethodArg>::Read(const nlohmann::json& value, MethodArg& out,
                                       FieldContext& context) {
  if (value.is_null()) {
    out = std::monostate{};
  } else if (value.is_boolean()) {
    out = value.get<bool>();
  } else if (value.is_number_integer()) {
    int whole = 0;
    if (auto error = FieldCodec<int>::Read(value, whole, context)) return error;
    out = whole;
  } else if (value.is_number()) {
    out = value.get<float>();
  } else if (value.is_string()) {
    out = value.get<std::string>();
  } else {
    return "an argument is a number, a string or true/false, got " + detail::JsonKind(value);
  }
  return std::nullopt;
}

FieldError AnimationClip::Check() {
  if (!(length > 0.0f)) return "clip \"" + name + "\": length must be above 0";
  auto byTime = [](const AnimationKey& a, const AnimationKey& b) { return a.time < b.time; };
  for (TransformTrack& track : tracks) {
    for (auto* keys : {&track.position, &track.rotation, &track.scale}) {
      std::stable_sort(keys->begin(), keys->end(), byTime);
    }
    // Rebuilt after the sort so that rotationValues[i] belongs to rotation[i]; clearing first lets
    // Check run again without doubling the list.
    track.rotationValues.clear();
    for (const AnimationKey& key : track.rotation) {
      track.rotationValues.push_back(Quaternion::Euler(key.value));
    }
  }
  for (const AnimationEvent& event : events) {
    if (event.function.empty()) return "clip \"" + name + "\": an event names no function";
  }
  // A stable sort keeps events that share a time in the order the data lists them.
  std::stable_sort(
      events.begin(), events.end(),
      [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
  return std::nullopt;
}

const TransformTrack* AnimationClip::rootTrack() const {
  for (const TransformTrack& track : tracks) {
    if (track.path.empty()) return &track;
  }
  return nullptr;
}

namespace {
// Index of the last key at or before `time` and the fraction toward the next key.
std::pair<std::size_t, float> Span(const std::vector<AnimationKey>& keys, float time) {
  if (time <= keys.front().time) return {0, 0.0f};
  if (time >= keys.back().time) return {keys.size() - 1, 0.0f};
  // The first key later than `time` ends the span. With keys at 0, 1 and 3 and time 2, that is
  // index 2, so i is 1 and the fraction is (2 - 1) / 2 = 0.5.
  auto next = std::upper_bound(keys.begin(), keys.end(), time,
                               [](float t, const AnimationKey& k) { return t < k.time; });
  std::size_t i = static_cast<std::size_t>(next - keys.begin()) - 1;
  float span = keys[i + 1].time - keys[i].time;
  return {i, span > 0.0f ? (time - keys[i].time) / span : 0.0f};
}
}  // namespace

Vector3 SampleVector(const std::vector<AnimationKey>& keys, float time) {
  if (keys.empty()) return {};
  auto [i, f] = Span(keys, time);
  if (f == 0.0f) return keys[i].value;
  return Vector3::LerpUnclamped(keys[i].value, keys[i + 1].value, f);
}

// Span searches the keyed times while the result comes from the parallel quaternion list, so both
// must have the same length.
Quaternion SampleRotation(const TransformTrack& track, float time) {
  if (track.rotationValues.empty()) return Quaternion::identity();
  auto [i, f] = Span(track.rotation, time);
  if (f == 0.0f) return track.rotationValues[i];
  return Quaternion::Slerp(track.rotationValues[i], track.rotationValues[i + 1], f);
}

}  // namespace engine
