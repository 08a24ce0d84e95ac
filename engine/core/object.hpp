// Object: anything in the game world that has a name and an identity: game objects and their
// components. The identity is a slot with a generation counter, which is what Ref<T> follows, so
// a reference reads as empty once its target is gone. The class-wide operations on objects
// (Destroy, Instantiate, FindObjectsOfType, DontDestroyOnLoad) live here, as every component
// reaches them unqualified.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/slot_pool.hpp"
#include "engine/math/math.hpp"

namespace engine {

class Component;
class GameObject;
class Transform;

class Object {
 public:
  Object();
  explicit Object(std::string name);
  // A copy is a new object: same name, its own identity.
  Object(const Object& other);
  // Assignment copies the name and keeps the identity.
  Object& operator=(const Object& other);
  virtual ~Object();

  [[nodiscard]] const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  // Unique for the run; never reused.
  [[nodiscard]] int GetInstanceID() const { return instanceId_; }
  // The object's slot in the world, which Ref<T> follows.
  [[nodiscard]] SlotHandle slot() const { return slot_; }

  // A game object (with its children) or a component goes at the end of the frame, or once
  // `delay` seconds of game time have passed. A null object is ignored.
  static void Destroy(Object* object, float delay = 0.0f);
  // Goes at once, with its OnDisable/OnDestroy calls. Not from inside a call of the object itself.
  static void DestroyImmediate(Object* object);
  // Moves the root of the object's hierarchy into the scene that survives scene loads.
  static void DontDestroyOnLoad(Object* object);

  // Deep copy of a live object: its hierarchy and every component (cloned through the type
  // registry), placed in the active scene or under `parent`. The copy's name ends in "(Clone)".
  // Registered reference fields that point inside the copied hierarchy point at the copies;
  // every other reference keeps its target.
  static GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr);
  static GameObject* Instantiate(const GameObject* original, Vector3 position, Quaternion rotation,
                                 Transform* parent = nullptr);
  // Clones the component's game object and returns the clone's component of the same type.
  template <class T>
  static T* Instantiate(const T* original, Vector3 position, Quaternion rotation,
                        Transform* parent = nullptr);
  // Builds a new copy of a template's prototype from the template's data (at `position` and
  // `rotation` when given), or returns null when `original` is no prototype. Instantiate asks it
  // first; the templates, in the data layer above, set it when the program starts.
  using PrototypeBuilder = GameObject* (*)(const GameObject* original, const Vector3* position,
                                           const Quaternion* rotation, Transform* parent);
  static void SetPrototypeBuilder(PrototypeBuilder builder);

  // Components of type T on objects of the loaded scenes (the surviving scene included), in
  // hierarchy order; objects that are not active in the hierarchy only when asked.
  template <class T>
  static std::vector<T*> FindObjectsOfType(bool includeInactive = false);
  template <class T>
  static T* FindObjectOfType(bool includeInactive = false);

 protected:
  // Walks every component of the loaded scenes, stopping when `visit` returns false.
  static void ForEachComponent(bool includeInactive, const std::function<bool(Component*)>& visit);

 private:
  void TakeSlot();

  std::string name_;
  int instanceId_ = 0;
  SlotHandle slot_;
};

namespace detail {
// The live object in a slot, or null when the slot's generation has moved on.
[[nodiscard]] Object* ResolveObject(SlotHandle slot);
}  // namespace detail

template <class T>
std::vector<T*> Object::FindObjectsOfType(bool includeInactive) {
  std::vector<T*> found;
  ForEachComponent(includeInactive, [&](Component* c) {
    if (auto* t = dynamic_cast<T*>(c)) found.push_back(t);
    return true;
  });
  return found;
}

template <class T>
T* Object::FindObjectOfType(bool includeInactive) {
  T* found = nullptr;
  ForEachComponent(includeInactive, [&](Component* c) {
    found = dynamic_cast<T*>(c);
    return found == nullptr;
  });
  return found;
}

}  // namespace engine
