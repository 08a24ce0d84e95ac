// GameObject: a named thing in a scene with a tag, a layer, an active flag, a Transform and a
// list of components. Objects are owned by the engine; code holds them by pointer for the moment
// and by Ref<GameObject> across frames.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/component_type.hpp"
#include "engine/core/object.hpp"

namespace engine {

class Scene;
class Transform;

class GameObject final : public Object {
 public:
  // A new active object in the active scene, with only its Transform.
  static GameObject* Create(std::string name = "GameObject");
  static GameObject* Create(std::string name, const Scene& scene);
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject() override;

  [[nodiscard]] Transform* transform() const { return transform_; }
  // Renames the object (its components read the same name).
  void Rename(std::string name);

  [[nodiscard]] const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  [[nodiscard]] bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  [[nodiscard]] int layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }

  [[nodiscard]] bool activeSelf() const { return activeSelf_; }
  // Active and every parent active.
  [[nodiscard]] bool activeInHierarchy() const { return activeInHierarchy_; }
  // Runs OnEnable/OnDisable (and Awake on first activation) down the hierarchy whose effective
  // activity changes; deactivation stops the routines of those objects.
  void SetActive(bool active);
  [[nodiscard]] Scene scene() const;

  // Attaches a new T; on an active object it gets Awake (and OnEnable when enabled) at once.
  template <class T, class... Args>
  T* AddComponent(Args&&... args);
  // By registered type name; null and an error line when the name is unknown.
  Component* AddComponent(std::string_view typeName);
  // Attaches a component made elsewhere (from the registry). Returns it.
  Component* AddComponent(std::unique_ptr<Component> component, const ComponentType& type);

  template <class T>
  [[nodiscard]] T* GetComponent() const;
  // First component whose registered type (or a registered base) has this name.
  [[nodiscard]] Component* GetComponent(std::string_view typeName) const;
  template <class T>
  [[nodiscard]] std::vector<T*> GetComponents() const;
  // This object first, then its children depth-first; inactive ones only when asked.
  template <class T>
  [[nodiscard]] T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  [[nodiscard]] std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  // This object first, then its parents.
  template <class T>
  [[nodiscard]] T* GetComponentInParent(bool includeInactive = false) const;
  // Components in the order they were added (the Transform first).
  [[nodiscard]] std::vector<Component*> GetAllComponents() const;
  // The same, by index, for walks that must not allocate.
  [[nodiscard]] std::size_t componentCount() const { return components_.size(); }
  [[nodiscard]] Component* componentAt(std::size_t index) const { return components_[index].get(); }

  // Calls the registered one-string method `methodName` on every behaviour of this object that
  // has one; an error line when none has or the object is inactive (inactive objects get no calls).
  void SendMessage(std::string_view methodName, std::string_view text) const;

  // An active object by name, or by path ("Canvas/Panel/Ok", a leading "/" anchors at a root).
  [[nodiscard]] static GameObject* Find(std::string_view nameOrPath);
  [[nodiscard]] static GameObject* FindWithTag(std::string_view tag);
  [[nodiscard]] static GameObject* FindGameObjectWithTag(std::string_view tag) {
    return FindWithTag(tag);
  }
  [[nodiscard]] static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

  // Path from the scene root, e.g. "Canvas/Panel/Ok", for messages.
  [[nodiscard]] std::string path() const;
  // True between Destroy and the end of the frame that carries it out.
  [[nodiscard]] bool isDestroyPending() const { return destroyPending_; }

 private:
  friend class detail::World;
  friend class Transform;
  explicit GameObject(std::string name);

  // Hierarchy steps the templates below need without the Transform definition.
  [[nodiscard]] std::size_t ChildObjectCount() const;
  [[nodiscard]] GameObject* ChildObject(std::size_t index) const;
  [[nodiscard]] GameObject* ParentObject() const;

  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const;

  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroyPending_ = false;
  bool destroying_ = false;
  bool activationQueued_ = false;
  int sceneHandle_ = 0;
  std::size_t worldIndex_ = 0;
};

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>, "AddComponent takes a component type");
  static_assert(!std::is_same_v<T, Transform>, "every object has its Transform already");
  auto component = std::make_unique<T>(std::forward<Args>(args)...);
  T* raw = component.get();
  AddComponent(std::move(component), ComponentTypeOf<T>());
  return raw;
}

template <class T>
T* GameObject::GetComponent() const {
  for (const auto& c : components_) {
    if (auto* t = dynamic_cast<T*>(c.get())) return t;
  }
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
  std::vector<T*> found;
  for (const auto& c : components_) {
    if (auto* t = dynamic_cast<T*>(c.get())) found.push_back(t);
  }
  return found;
}

template <class T>
void GameObject::CollectInChildren(std::vector<T*>& out, bool includeInactive,
                                   bool firstOnly) const {
  if (!includeInactive && !activeInHierarchy_) return;
  for (const auto& c : components_) {
    if (auto* t = dynamic_cast<T*>(c.get())) {
      out.push_back(t);
      if (firstOnly) return;
    }
  }
  for (std::size_t i = 0, n = ChildObjectCount(); i < n; ++i) {
    ChildObject(i)->CollectInChildren(out, includeInactive, firstOnly);
    if (firstOnly && !out.empty()) return;
  }
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  std::vector<T*> found;
  CollectInChildren(found, includeInactive, true);
  return found.empty() ? nullptr : found.front();
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> found;
  CollectInChildren(found, includeInactive, false);
  return found;
}

template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
  for (const GameObject* at = this; at != nullptr; at = at->ParentObject()) {
    if (!includeInactive && !at->activeInHierarchy_) continue;
    if (auto* t = at->GetComponent<T>()) return t;
  }
  return nullptr;
}

// Component's lookups forward to its object.
template <class T>
T* Component::GetComponent() const {
  return gameObject_ ? gameObject_->GetComponent<T>() : nullptr;
}
template <class T>
std::vector<T*> Component::GetComponents() const {
  return gameObject_ ? gameObject_->GetComponents<T>() : std::vector<T*>{};
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_ ? gameObject_->GetComponentInChildren<T>(includeInactive) : nullptr;
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
  return gameObject_ ? gameObject_->GetComponentsInChildren<T>(includeInactive) : std::vector<T*>{};
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
  return gameObject_ ? gameObject_->GetComponentInParent<T>(includeInactive) : nullptr;
}

template <class T>
T* Object::Instantiate(const T* original, Vector3 position, Quaternion rotation,
                       Transform* parent) {
  if (original == nullptr) return nullptr;
  const GameObject* source = original->gameObject();
  GameObject* copy = Instantiate(source, position, rotation, parent);
  if (copy == nullptr) return nullptr;
  // The same component by position among the source's components of type T.
  auto originals = source->template GetComponents<T>();
  auto copies = copy->template GetComponents<T>();
  for (std::size_t i = 0; i < originals.size() && i < copies.size(); ++i) {
    if (originals[i] == original) return copies[i];
  }
  return copies.empty() ? nullptr : copies.front();
}

}  // namespace engine

// Every object has a Transform: callers of transform() get its definition too.
#include "engine/core/transform.hpp"
