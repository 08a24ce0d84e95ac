// Field codec: how a serialised component field is read from scene or template data. Each field
// type has a FieldCodec<T> with `static FieldError Read(const nlohmann::json&, T&, FieldContext&)`;
// an error text says what was wrong with the value, the loader adds the file, object and field.
#pragma once

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

class Scene;

// What a field reader may need beyond the value: where the value comes from (for messages) and
// the scene being built (to resolve references by path).
struct FieldContext {
  std::string file;        // scene or template file being read
  std::string objectPath;  // path of the object whose component is being filled
  std::string field;       // name of the field being read
  Scene* scene = nullptr;  // scene being loaded, null for templates
};

// Empty when the value was read; otherwise the reason it was not.
using FieldError = std::optional<std::string>;

template <class T>
struct FieldCodec {
  static_assert(sizeof(T) == 0, "no FieldCodec for this field type: add a specialisation");
};

namespace detail {
[[nodiscard]] inline std::string JsonKind(const nlohmann::json& value) {
  return value.type_name();
}
}  // namespace detail

template <>
struct FieldCodec<int> {
  static FieldError Read(const nlohmann::json& value, int& out, FieldContext&) {
    if (value.is_number_integer()) {
      auto v = value.get<long long>();
      if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
        return "integer out of range";
      }
      out = static_cast<int>(v);
      return std::nullopt;
    }
    if (value.is_number_float()) {
      double v = value.get<double>();
      if (std::floor(v) == v && std::fabs(v) <= std::numeric_limits<int>::max()) {
        out = static_cast<int>(v);
        return std::nullopt;
      }
    }
    return "expected an integer, got " + detail::JsonKind(value);
  }
};

template <>
struct FieldCodec<float> {
  static FieldError Read(const nlohmann::json& value, float& out, FieldContext&) {
    if (!value.is_number()) return "expected a number, got " + detail::JsonKind(value);
    out = value.get<float>();
    return std::nullopt;
  }
};

template <>
struct FieldCodec<double> {
  static FieldError Read(const nlohmann::json& value, double& out, FieldContext&) {
    if (!value.is_number()) return "expected a number, got " + detail::JsonKind(value);
    out = value.get<double>();
    return std::nullopt;
  }
};

template <>
struct FieldCodec<bool> {
  static FieldError Read(const nlohmann::json& value, bool& out, FieldContext&) {
    if (!value.is_boolean()) return "expected true or false, got " + detail::JsonKind(value);
    out = value.get<bool>();
    return std::nullopt;
  }
};

template <>
struct FieldCodec<std::string> {
  static FieldError Read(const nlohmann::json& value, std::string& out, FieldContext&) {
    if (!value.is_string()) return "expected a string, got " + detail::JsonKind(value);
    out = value.get<std::string>();
    return std::nullopt;
  }
};

}  // namespace engine
