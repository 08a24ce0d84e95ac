// Field codec: how a serialised component field is read from scene or template data. Each field
// type has a FieldCodec<T> with `static FieldError Read(const nlohmann::json&, T&, FieldContext&)`;
// an error text says what was wrong with the value, the loader adds the file, object and field.
#pragma once

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/math/math.hpp"

namespace engine {

class Scene;
class ReferenceResolver;
struct ComponentType;

// What a field reader may need beyond the value: where the value comes from (for messages) and
// the scene being built (to resolve references by path).
struct FieldContext {
  std::string file;                         // scene or template file being read
  std::string objectPath;                   // path of the object whose component is being filled
  std::string field;                        // name of the field being read
  Scene* scene = nullptr;                   // scene being loaded, null for templates
  ReferenceResolver* references = nullptr;  // resolves reference fields; null: none allowed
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
// A JSON number as a float; one beyond the float range is refused rather than read as infinity.
[[nodiscard]] inline FieldError ToFloat(const nlohmann::json& number, float& out) {
  double v = number.get<double>();
  if (std::fabs(v) > std::numeric_limits<float>::max()) {
    return "number " + number.dump() + " out of range for a float";
  }
  out = static_cast<float>(v);
  return std::nullopt;
}
}  // namespace detail

template <>
struct FieldCodec<int> {
  static FieldError Read(const nlohmann::json& value, int& out, FieldContext&) {
    if (value.is_number_integer()) {
      auto v = value.get<long long>();
      if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max() ||
          (value.is_number_unsigned() &&
           value.get<unsigned long long>() > std::numeric_limits<int>::max())) {
        return "integer out of range (" + std::to_string(std::numeric_limits<int>::min()) + " to " +
               std::to_string(std::numeric_limits<int>::max()) + ")";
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
    return detail::ToFloat(value, out);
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

// ---- Vectors, rotations and colours ----

namespace detail {
// Reads [a, b, ...] or {"x": a, ...} (by `keys`) into `out`; an array needs at least `minimum`
// numbers, an object keeps the values of the keys it does not give.
FieldError ReadFloats(const nlohmann::json& value, std::initializer_list<const char*> keys,
                      std::size_t minimum, float* out);
}  // namespace detail

template <>
struct FieldCodec<Vector2> {
  static FieldError Read(const nlohmann::json& value, Vector2& out, FieldContext&) {
    float v[2] = {out.x, out.y};
    if (auto error = detail::ReadFloats(value, {"x", "y"}, 2, v)) return error;
    out = {v[0], v[1]};
    return std::nullopt;
  }
};

template <>
struct FieldCodec<Vector3> {
  static FieldError Read(const nlohmann::json& value, Vector3& out, FieldContext&) {
    float v[3] = {out.x, out.y, out.z};
    if (auto error = detail::ReadFloats(value, {"x", "y", "z"}, 3, v)) return error;
    out = {v[0], v[1], v[2]};
    return std::nullopt;
  }
};

// [x, y, z] euler angles in degrees, or {"x", "y", "z", "w"} as the quaternion itself.
template <>
struct FieldCodec<Quaternion> {
  static FieldError Read(const nlohmann::json& value, Quaternion& out, FieldContext& context);
};

// [r, g, b] or [r, g, b, a] in 0..1, {"r", "g", "b", "a"}, or "#rrggbb" / "#rrggbbaa".
template <>
struct FieldCodec<Color> {
  static FieldError Read(const nlohmann::json& value, Color& out, FieldContext& context);
};

// ---- Enums: by name (when the enum registered its names) or by number ----

// Specialise with `static constexpr std::pair<std::string_view, E> kNames[] = {...}` through
// ROBOCITY_ENUM_NAMES, next to the enum.
template <class E>
struct EnumNames;

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires {
  EnumNames<E>::kNames;
};

template <class E>
requires std::is_enum_v<E>
struct FieldCodec<E> {
  static FieldError Read(const nlohmann::json& value, E& out, FieldContext&) {
    using Underlying = std::underlying_type_t<E>;
    if (value.is_number_integer()) {
      long long number = value.get<long long>();
      if constexpr (NamedEnum<E>) {
        for (const auto& [name, item] : EnumNames<E>::kNames) {
          if (static_cast<long long>(static_cast<Underlying>(item)) == number) {
            out = item;
            return std::nullopt;
          }
        }
        return "no value " + std::to_string(number) + " in this enum";
      } else {
        out = static_cast<E>(static_cast<Underlying>(number));
        return std::nullopt;
      }
    }
    if constexpr (NamedEnum<E>) {
      if (value.is_string()) {
        std::string text = value.get<std::string>();
        std::string names;
        for (const auto& [name, item] : EnumNames<E>::kNames) {
          if (name == text) {
            out = item;
            return std::nullopt;
          }
          names += (names.empty() ? "" : ", ") + std::string(name);
        }
        return "unknown name \"" + text + "\" (one of " + names + ")";
      }
      return "expected a name or a number, got " + detail::JsonKind(value);
    }
    return "expected a number, got " + detail::JsonKind(value);
  }
};

// ---- Arrays ----

template <class T>
struct FieldCodec<std::vector<T>> {
  static FieldError Read(const nlohmann::json& value, std::vector<T>& out, FieldContext& context) {
    if (!value.is_array()) return "expected an array, got " + detail::JsonKind(value);
    std::vector<T> items(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
      if (auto error = FieldCodec<T>::Read(value[i], items[i], context)) {
        return "item " + std::to_string(i) + ": " + *error;
      }
    }
    out = std::move(items);
    return std::nullopt;
  }
};

// ---- Plain records: a struct with its own field list ----
//
//   struct LevelTarget { int cars = 0; float seconds = 60; };
//   ROBOCITY_RECORD(LevelTarget, r) { r.Field("cars", &LevelTarget::cars); ... }
//
// in a header (the codec is needed wherever a component registers a field of the record type).

template <class R>
class RecordType {
 public:
  template <class M>
  RecordType& Field(std::string name, M R::*member) {
    fields_.push_back({std::move(name), [member](R& r, const nlohmann::json& v, FieldContext& c) {
                         return FieldCodec<M>::Read(v, r.*member, c);
                       }});
    return *this;
  }

  FieldError Read(const nlohmann::json& value, R& out, FieldContext& context) const {
    if (!value.is_object()) return "expected an object, got " + detail::JsonKind(value);
    R record = out;
    for (const auto& [key, item] : value.items()) {
      const Entry* entry = nullptr;
      for (const Entry& candidate : fields_) {
        if (candidate.name == key) entry = &candidate;
      }
      if (entry == nullptr) return "unknown field \"" + key + "\"";
      if (auto error = entry->read(record, item, context)) return "\"" + key + "\": " + *error;
    }
    out = std::move(record);
    return std::nullopt;
  }

 private:
  struct Entry {
    std::string name;
    std::function<FieldError(R&, const nlohmann::json&, FieldContext&)> read;
  };
  std::vector<Entry> fields_;
};

template <class R>
struct RecordDescription;

template <class R>
concept Record = requires(RecordType<R>& r) {
  RecordDescription<R>::Describe(r);
};

template <class R>
requires Record<R>
struct FieldCodec<R> {
  static FieldError Read(const nlohmann::json& value, R& out, FieldContext& context) {
    static const RecordType<R> type = [] {
      RecordType<R> made;
      RecordDescription<R>::Describe(made);
      return made;
    }();
    return type.Read(value, out, context);
  }
};

// ---- References to objects and components ----

template <class T>
class Ref;
class Object;
class GameObject;

// What a reference field reads: a path within the file being read ("Canvas/Panel/Ok"), a
// template as {"template": "Enemy"}, or null. The scene loader supplies the resolver; while it
// only checks a file, a found target comes back as null with no error.
class ReferenceResolver {
 public:
  virtual ~ReferenceResolver() = default;
  // `accepts` picks the component a component reference wants (null: the game object itself).
  virtual FieldError Resolve(const nlohmann::json& value, bool (*accepts)(const Object*),
                             Object*& out, FieldContext& context) = 0;
  // The component types on the target a value names, so bindings by method name can be checked
  // as the file is read; nullopt when the target is unknown or this resolver cannot tell.
  virtual std::optional<std::vector<const ComponentType*>> TargetTypes(
      const nlohmann::json& value) {
    return std::nullopt;
  }
};

template <class T>
struct FieldCodec<Ref<T>> {
  static FieldError Read(const nlohmann::json& value, Ref<T>& out, FieldContext& context) {
    if (value.is_null()) {
      out = Ref<T>();
      return std::nullopt;
    }
    if (context.references == nullptr) return "references are not resolved here";
    bool (*accepts)(const Object*) = nullptr;
    if constexpr (!std::is_same_v<T, GameObject>) {
      accepts = [](const Object* o) { return dynamic_cast<const T*>(o) != nullptr; };
    }
    Object* found = nullptr;
    if (auto error = context.references->Resolve(value, accepts, found, context)) return error;
    if (found != nullptr) out = Ref<T>(static_cast<T*>(found));
    return std::nullopt;
  }
};

}  // namespace engine

// Names of an enum's values for scene data, next to the enum (at namespace scope):
//   ROBOCITY_ENUM_NAMES(AdType, {"SELECTION", AdType::SELECTION}, {"GP", AdType::GP})
#define ROBOCITY_ENUM_NAMES(Enum, ...)                                           \
  template <>                                                                    \
  struct engine::EnumNames<Enum> {                                               \
    static constexpr std::pair<std::string_view, Enum> kNames[] = {__VA_ARGS__}; \
  }

// ROBOCITY_RECORD(Type, r) { r.Field("name", &Type::name); ... }
#define ROBOCITY_RECORD(Type, builder)                         \
  template <>                                                  \
  struct engine::RecordDescription<Type> {                     \
    static void Describe(::engine::RecordType<Type>& builder); \
  };                                                           \
  inline void engine::RecordDescription<Type>::Describe(       \
      [[maybe_unused]] ::engine::RecordType<Type>& builder)

namespace engine {}  // namespace engine
