// Registry: component types by name, for scene data, templates, delayed calls and UI bindings.
// A type registers itself with one declaration next to it, in its .cpp:
//
//   ROBOCITY_REGISTER(Button, t) {
//     t.Field("interactable", &Button::interactable);
//     t.Method("Press", &Button::Press);
//   }
//
// Methods called by name take no argument or one int, float, string or bool.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/component_type.hpp"
#include "engine/core/ref.hpp"

namespace engine {

class Registry {
 public:
  // Null when no type of that name was registered.
  [[nodiscard]] static const ComponentType* Find(std::string_view typeName);
  [[nodiscard]] static std::vector<const ComponentType*> All();
  // Creates a component of a registered type (not yet attached); null if unknown or abstract.
  [[nodiscard]] static std::unique_ptr<Component> Create(std::string_view typeName);
};

namespace detail {
template <class T>
struct MemberMethod;
template <class C, class R>
struct MemberMethod<R (C::*)()> {
  static constexpr ArgKind kind = ArgKind::None;
};
template <class C, class R>
struct MemberMethod<R (C::*)() const> {
  static constexpr ArgKind kind = ArgKind::None;
};
template <class C, class R, class A>
struct MemberMethod<R (C::*)(A)> {
  using Arg = std::remove_cvref_t<A>;
  static constexpr ArgKind kind = std::is_same_v<Arg, bool>          ? ArgKind::Bool
                                  : std::is_same_v<Arg, int>         ? ArgKind::Int
                                  : std::is_same_v<Arg, float>       ? ArgKind::Float
                                  : std::is_same_v<Arg, std::string> ? ArgKind::String
                                                                     : ArgKind::None;
  static_assert(kind != ArgKind::None, "a method called by name takes int, float, string or bool");
};
template <class C, class R, class A>
struct MemberMethod<R (C::*)(A) const> : MemberMethod<R (C::*)(A)> {};
}  // namespace detail

namespace detail {
// Reference fields (a Ref or a list of them) follow a copied hierarchy to its copy.
template <class M>
struct HoldsRefs : std::false_type {};
template <class U>
struct HoldsRefs<Ref<U>> : std::true_type {
  static void Remap(Ref<U>& ref, const CopyMap& copies) {
    U* target = ref.Get();
    if (target == nullptr) return;
    auto it = copies.find(target);
    if (it != copies.end()) ref = static_cast<U*>(it->second);
  }
};
template <class U>
struct HoldsRefs<std::vector<Ref<U>>> : std::true_type {
  static void Remap(std::vector<Ref<U>>& refs, const CopyMap& copies) {
    for (Ref<U>& ref : refs) HoldsRefs<Ref<U>>::Remap(ref, copies);
  }
};
}  // namespace detail

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(ComponentType& type) : type_(type) {}

  // A serialised field: scene data sets it through FieldCodec<M>.
  template <class M>
  TypeBuilder& Field(std::string name, M T::*member) {
    FieldEntry entry{std::move(name),
                     [member](Component& c, const nlohmann::json& value, FieldContext& ctx) {
                       return FieldCodec<M>::Read(value, static_cast<T&>(c).*member, ctx);
                     },
                     nullptr};
    if constexpr (detail::HoldsRefs<M>::value) {
      entry.remap = [member](Component& c, const CopyMap& copies) {
        detail::HoldsRefs<M>::Remap(static_cast<T&>(c).*member, copies);
      };
    }
    type_.fields.push_back(std::move(entry));
    return *this;
  }

  // A field read by a custom function (records, derived settings).
  TypeBuilder& FieldReader(
      std::string name, std::function<FieldError(T&, const nlohmann::json&, FieldContext&)> read) {
    type_.fields.push_back(
        {std::move(name),
         [read = std::move(read)](Component& c, const nlohmann::json& value, FieldContext& ctx) {
           return read(static_cast<T&>(c), value, ctx);
         },
         nullptr});
    return *this;
  }

  // A method callable by name; `method` is a member function of T (or of a base of T).
  template <class F>
  TypeBuilder& Method(std::string name, F method) {
    constexpr ArgKind kind = detail::MemberMethod<F>::kind;
    MethodEntry entry{name, kind, nullptr};
    if constexpr (kind == ArgKind::None) {
      entry.call = [method](Component& c, const MethodArg&) { (static_cast<T&>(c).*method)(); };
    } else {
      using Arg = typename detail::MemberMethod<F>::Arg;
      entry.call = [method](Component& c, const MethodArg& arg) {
        (static_cast<T&>(c).*method)(std::get<Arg>(arg));
      };
    }
    type_.methods[std::move(name)] = std::move(entry);
    return *this;
  }

  // Fields and methods of a registered base type apply to this type too.
  template <class B>
  TypeBuilder& Base() {
    static_assert(std::is_base_of_v<B, T>);
    type_.base = &ComponentTypeOf<B>();
    return *this;
  }

  [[nodiscard]] ComponentType& type() { return type_; }

 private:
  ComponentType& type_;
};

// A static object of this type registers T under `name` and runs `describe` on it.
template <class T>
class TypeRegistration {
 public:
  TypeRegistration(std::string_view name, void (*describe)(TypeBuilder<T>&)) {
    ComponentType& type = ComponentTypeOf<T>();
    type.name = std::string(name);
    TypeBuilder<T> builder(type);
    if (describe != nullptr) describe(builder);
    detail::AddTypeByName(type);
  }
};

namespace detail {
// "OrvAdSdk::KestrovaAds" -> "KestrovaAds": scene data names types without namespaces.
constexpr std::string_view UnqualifiedName(std::string_view spelled) {
  auto pos = spelled.rfind("::");
  return pos == std::string_view::npos ? spelled : spelled.substr(pos + 2);
}
}  // namespace detail

}  // namespace engine

#define ROBOCITY_REGISTER_CONCAT2(a, b) a##b
#define ROBOCITY_REGISTER_CONCAT(a, b) ROBOCITY_REGISTER_CONCAT2(a, b)

// ROBOCITY_REGISTER(Type, t) { ... }: registers Type under its unqualified name.
#define ROBOCITY_REGISTER(Type, builder) \
  ROBOCITY_REGISTER_AS(Type, ::engine::detail::UnqualifiedName(#Type), builder)

// ROBOCITY_REGISTER_AS(Type, "Name", t) { ... }: registers Type under another name.
#define ROBOCITY_REGISTER_AS(Type, typeName, builder)                                           \
  static void ROBOCITY_REGISTER_CONCAT(RobocityDescribe_,                                       \
                                       __LINE__)(::engine::TypeBuilder<Type> & builder);        \
  static const ::engine::TypeRegistration<Type> ROBOCITY_REGISTER_CONCAT(                       \
      robocityRegistration_, __LINE__){typeName,                                                \
                                       &ROBOCITY_REGISTER_CONCAT(RobocityDescribe_, __LINE__)}; \
  static void ROBOCITY_REGISTER_CONCAT(                                                         \
      RobocityDescribe_, __LINE__)([[maybe_unused]] ::engine::TypeBuilder<Type> & builder)
