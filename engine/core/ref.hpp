// Ref<T>: a weak handle to a game object or a component. It reads as empty once its target is
// destroyed (the target's slot generation has moved on); dereferencing an empty Ref throws
// MissingReference, which is how a missing scene object or class-wide instance surfaces.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "engine/core/object.hpp"

namespace engine {

class MissingReference : public std::exception {
 public:
  MissingReference(std::string typeName, bool wasSet);
  [[nodiscard]] const char* what() const noexcept override { return message_.c_str(); }
  [[nodiscard]] const std::string& typeName() const { return typeName_; }

 private:
  std::string typeName_;
  std::string message_;
};

// Readable name of a C++ type (namespaces kept), for messages.
[[nodiscard]] std::string ReadableTypeName(const std::type_info& type);

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) {
    if (target != nullptr) slot_ = target->slot();
  }
  template <class U>
  requires(std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>) Ref(const Ref<U>& other)
      : Ref(static_cast<T*>(other.Get())) {
    if (other.WasSet() && !*this) slot_ = other.slot_;
  }

  // The target, or null once it is destroyed (or when none was set).
  [[nodiscard]] T* Get() const {
    if (!slot_.IsSet()) return nullptr;
    return static_cast<T*>(detail::ResolveObject(slot_));
  }
  T* operator->() const { return &Checked(); }
  T& operator*() const { return Checked(); }
  explicit operator bool() const { return Get() != nullptr; }
  // True when a target was set at some point, even if it is gone now.
  [[nodiscard]] bool WasSet() const { return slot_.IsSet(); }
  void Reset() { slot_ = {}; }

  friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }
  friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

 private:
  template <class U>
  friend class Ref;
  T& Checked() const {
    T* target = Get();
    if (target == nullptr) throw MissingReference(ReadableTypeName(typeid(T)), WasSet());
    return *target;
  }

  SlotHandle slot_;
};

}  // namespace engine
