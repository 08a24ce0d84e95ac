// Component: a part attached to a game object (its transform, a behaviour, a UI element).
// A component belongs to exactly one object for its whole life; removing one is Destroy(component).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.hpp"

namespace engine {

class GameObject;
class Transform;
struct ComponentType;
namespace detail {
class World;
}

class Component : public Object {
 public:
  Component() = default;
  // A copy belongs to no object until it is attached (Instantiate does that).
  Component(const Component& other) : Object(other) {}
  Component& operator=(const Component& other) {
    Object::operator=(other);
    return *this;
  }
  ~Component() override = default;

  [[nodiscard]] GameObject* gameObject() const { return gameObject_; }
  [[nodiscard]] Transform* transform() const;
  [[nodiscard]] const std::string& tag() const;
  [[nodiscard]] bool CompareTag(std::string_view tag) const;
  // The registered type of this component (its name is what scene data and log lines use).
  [[nodiscard]] const ComponentType& type() const { return *type_; }
  [[nodiscard]] const std::string& typeName() const;

  template <class T>
  [[nodiscard]] T* GetComponent() const;
  template <class T>
  [[nodiscard]] std::vector<T*> GetComponents() const;
  template <class T>
  [[nodiscard]] T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  [[nodiscard]] std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  [[nodiscard]] T* GetComponentInParent(bool includeInactive = false) const;

  // True between Destroy of this component and the end of the frame that carries it out.
  [[nodiscard]] bool isDestroyPending() const { return destroyPending_; }

  // Same as gameObject()->SendMessage.
  void SendMessage(std::string_view methodName, std::string_view text) const;

 private:
  friend class GameObject;
  friend class detail::World;

  GameObject* gameObject_ = nullptr;
  const ComponentType* type_ = nullptr;
  bool destroyPending_ = false;
};

}  // namespace engine

// The templates above are defined with GameObject.
#include "engine/core/game_object.hpp"
