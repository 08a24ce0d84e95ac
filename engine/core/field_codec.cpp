/*
 * Turns JSON into float groups, rotations and colours. The codecs fill a local array with defaults
 * or the field's current values, let ReadFloats overwrite the entries the JSON gives, and assign
 * the field only on success, so a refused value leaves it unchanged. Hex colours are parsed
 * without ReadFloats.
 */
#include "engine/core/field_codec.hpp"

#include <cstdlib>

namespace engine {

// Writes into `out` as it goes, so an error can leave earlier entries changed; `out` needs one
// slot per key.
FieldError detail::ReadFloats(const nlohmann::json& value, std::initializer_list<const char*> keys,
                              std::size_t minimum, float* out) {
  if (value.is_array()) {
    if (value.size() < minimum || value.size() > keys.size()) {
      return "expected " +
             (minimum == keys.size()
                  ? std::to_string(minimum)
                  : std::to_string(minimum) + " to " + std::to_string(keys.size())) +
             " numbers, got " + std::to_string(value.size());
    }
    for (std::size_t i = 0; i < value.size(); ++i) {
      if (!value[i].is_number()) {
        return "item " + std::to_string(i) + ": expected a number, got " +
               detail::JsonKind(value[i]);
      }
      if (auto error = detail::ToFloat(value[i], out[i])) {
        return "item " + std::to_string(i) + ": " + *error;
      }
    }
    return std::nullopt;
  }
  if (value.is_object()) {
    // `minimum` is not applied to objects: even an empty one succeeds and changes nothing.
    for (const auto& [key, item] : value.items()) {
      std::size_t i = 0;
      for (const char* name : keys) {
        if (key == name) break;
        ++i;
      }
      if (i == keys.size()) return "unknown key \"" + key + "\"";
      if (!item.is_number()) return "\"" + key + "\": expected a number, got " + JsonKind(item);
      if (auto error = detail::ToFloat(item, out[i])) return "\"" + key + "\": " + *error;
    }
    return std::nullopt;
  }
  return "expected an array of numbers, got " + detail::JsonKind(value);
}

FieldError FieldCodec<Quaternion>::Read(const nlohmann::json& value, Quaternion& out,
                                        FieldContext&) {
  // Components missing beside "w" count as 0, not as the current rotation: {"w": 2} normalises to
  // the identity.
  if (value.is_object() && value.contains("w")) {
    float q[4] = {0, 0, 0, 1};
    if (auto error = detail::ReadFloats(value, {"x", "y", "z", "w"}, 4, q)) return error;
    Quaternion read(q[0], q[1], q[2], q[3]);
    // A length below about 1e-6 is too small to normalise into a meaningful direction.
    if (Quaternion::Dot(read, read) < 1e-12f) return "a rotation cannot be all zeros";
    out = Quaternion::Normalize(read);
    return std::nullopt;
  }
  float euler[3] = {0, 0, 0};
  // Starting from the current angles lets {"y": 90} replace y alone.
  if (value.is_object()) {
    Vector3 current = out.eulerAngles();
    euler[0] = current.x;
    euler[1] = current.y;
    euler[2] = current.z;
  }
  if (auto error = detail::ReadFloats(value, {"x", "y", "z"}, 3, euler)) {
    return *error + " (euler angles in degrees, or {\"x\", \"y\", \"z\", \"w\"})";
  }
  out = Quaternion::Euler(euler[0], euler[1], euler[2]);
  return std::nullopt;
}

FieldError FieldCodec<Color>::Read(const nlohmann::json& value, Color& out, FieldContext&) {
  if (value.is_string()) {
    std::string text = value.get<std::string>();
    bool hex = (text.size() == 7 || text.size() == 9) && text[0] == '#';
    // Checked up front because strtoul reports no error here and would read a bad pair as 0.
    for (std::size_t i = 1; hex && i < text.size(); ++i)
      hex = std::isxdigit(static_cast<unsigned char>(text[i])) != 0;
    if (!hex) return "expected \"#rrggbb\" or \"#rrggbbaa\", got \"" + text + "\"";
    float c[4] = {0, 0, 0, 1};
    // Seven characters give three pairs, so alpha stays 1; nine give four. "#ff8000" reads 255,
    // 128, 0, about 1, 0.502, 0.
    for (std::size_t i = 0; i * 2 + 1 < text.size(); ++i) {
      c[i] =
          static_cast<float>(std::strtoul(text.substr(1 + i * 2, 2).c_str(), nullptr, 16)) / 255.0f;
    }
    out = {c[0], c[1], c[2], c[3]};
    return std::nullopt;
  }
  // A three-number array means opaque, while an object without "a" keeps the current alpha.
  float c[4] = {out.r, out.g, out.b, value.is_array() ? 1.0f : out.a};
  if (auto error = detail::ReadFloats(value, {"r", "g", "b", "a"}, 3, c)) return error;
  out = {c[0], c[1], c[2], c[3]};
  return std::nullopt;
}

}  // namespace engine
