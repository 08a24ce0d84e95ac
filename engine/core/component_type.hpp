// ComponentType: what the engine knows about one component type: its name, how to make and
// clone one, which per-frame calls it overrides (so the frame loop only walks those), and the
// fields and methods it registered for scene data, delayed calls and UI bindings.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/field_codec.hpp"
#include "engine/core/frame_phase.hpp"

namespace engine {

class Component;
class Behaviour;
class Collider;
struct Collision;

// The argument a method called by name receives: none, int, float, string or bool.
using MethodArg = std::variant<std::monostate, int, float, std::string, bool>;
enum class ArgKind { None = 0, Int = 1, Float = 2, String = 3, Bool = 4 };

[[nodiscard]] inline ArgKind KindOf(const MethodArg& arg) {
  return static_cast<ArgKind>(arg.index());
}
[[nodiscard]] const char* ArgKindName(ArgKind kind);

class Object;
// Originals to their copies while a hierarchy is copied.
using CopyMap = std::unordered_map<const Object*, Object*>;

struct FieldEntry {
  std::string name;
  std::function<FieldError(Component&, const nlohmann::json&, FieldContext&)> read;
  // For reference fields: points the field at the copy when its target was copied along.
  std::function<void(Component&, const CopyMap&)> remap;
};

struct MethodEntry {
  std::string name;
  ArgKind arg = ArgKind::None;
  std::function<void(Component&, const MethodArg&)> call;
};

// Not a frame phase: physics only calls the contact callbacks of types that take them.
inline constexpr unsigned kPhaseContacts = 1u << 31;

struct ComponentType {
  std::string name;
  const std::type_info* cppType = nullptr;
  const ComponentType* base = nullptr;  // registered base type, whose fields and methods apply
  bool isBehaviour = false;
  unsigned phases = 0;  // PhaseBit set of the behaviour phases it overrides
  std::function<std::unique_ptr<Component>()> create;                 // null: no default ctor
  std::function<std::unique_ptr<Component>(const Component&)> clone;  // null: not copyable
  std::vector<FieldEntry> fields;
  std::map<std::string, MethodEntry, std::less<>> methods;

  // Looks in this type, then its registered bases.
  [[nodiscard]] const FieldEntry* FindField(std::string_view fieldName) const;
  [[nodiscard]] const MethodEntry* FindMethod(std::string_view methodName) const;
  // Every method name, bases included, for messages.
  [[nodiscard]] std::vector<std::string> MethodNames() const;
};

namespace detail {

template <class T>
constexpr unsigned PhasesOf() {
  if constexpr (!std::is_base_of_v<Behaviour, T>) {
    return 0;
  } else {
    // A type that does not declare the call names Behaviour's own; one whose override is
    // out of reach is counted as overriding, which is the safe side.
    using Plain = void (Behaviour::*)();
    unsigned phases = 0;
    if (!requires { requires std::is_same_v<decltype(&T::FixedUpdate), Plain>; }) {
      phases |= kPhaseFixedUpdate;
    }
    if (!requires { requires std::is_same_v<decltype(&T::Update), Plain>; }) {
      phases |= kPhaseUpdate;
    }
    if (!requires { requires std::is_same_v<decltype(&T::LateUpdate), Plain>; }) {
      phases |= kPhaseLateUpdate;
    }
    if (!requires { requires std::is_same_v<decltype(&T::OnGUI), Plain>; }) {
      phases |= kPhaseOnGUI;
    }
    using OnCollision = void (Behaviour::*)(const Collision&);
    using OnTrigger = void (Behaviour::*)(Collider*);
    if (
        !requires { requires std::is_same_v<decltype(&T::OnCollisionEnter), OnCollision>; } ||
        !requires { requires std::is_same_v<decltype(&T::OnCollisionStay), OnCollision>; } ||
        !requires { requires std::is_same_v<decltype(&T::OnCollisionExit), OnCollision>; } ||
        !requires { requires std::is_same_v<decltype(&T::OnTriggerEnter), OnTrigger>; } ||
        !requires { requires std::is_same_v<decltype(&T::OnTriggerStay), OnTrigger>; } ||
        !requires { requires std::is_same_v<decltype(&T::OnTriggerExit), OnTrigger>; }) {
      phases |= kPhaseContacts;
    }
    return phases;
  }
}

// Registers a type's entry under its name (once the name is known).
void AddTypeByName(ComponentType& type);
[[nodiscard]] std::string DefaultTypeName(const std::type_info& type);

}  // namespace detail

// The entry of a C++ component type; made on first use, filled by its registration.
template <class T>
ComponentType& ComponentTypeOf() {
  static ComponentType& type = []() -> ComponentType& {
    static ComponentType made;
    made.cppType = &typeid(T);
    made.name = detail::DefaultTypeName(typeid(T));
    made.isBehaviour = std::is_base_of_v<Behaviour, T>;
    made.phases = detail::PhasesOf<T>();
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
      made.create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
    }
    if constexpr (std::is_copy_constructible_v<T> && !std::is_abstract_v<T>) {
      made.clone = [](const Component& original) {
        return std::unique_ptr<Component>(std::make_unique<T>(static_cast<const T&>(original)));
      };
    }
    return made;
  }();
  return type;
}

}  // namespace engine
