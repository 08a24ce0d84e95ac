/*
 * Creates game objects, finds them by name, path or tag, finds components by type name and
 * delivers text messages. Creation, activation and attaching are handed to TheWorld(), which the
 * searches also walk: a visitor returns true to go on and false to stop. Messages run in two
 * passes, first gathering receivers, then calling them through their type's method table.
 * Hierarchy steps read transform_, which must be set before they run.
 */
#include "engine/core/game_object.hpp"

#include "engine/platform/log.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/world.hpp"

namespace engine {

using detail::TheWorld;

namespace {

// Empty parts are dropped, so "/Canvas//Ok" gives "Canvas" and "Ok", and "/" gives nothing. The
// parts are views into `path` and must not outlive its text.
std::vector<std::string_view> SplitPath(std::string_view path) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    if (end > start) parts.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

bool IsTypeOrBase(const ComponentType* type, std::string_view name) {
  for (; type != nullptr; type = type->base) {
    if (type->name == name) return true;
  }
  return false;
}

}  // namespace

GameObject::GameObject(std::string name) : Object(std::move(name)) {}

GameObject::~GameObject() {
  // Components go before the object they point at, newest first.
  while (!components_.empty()) components_.pop_back();
}

GameObject* GameObject::Create(std::string name) {
  auto& w = TheWorld();
  return w.CreateObject(std::move(name), w.SceneForNewObjects());
}

GameObject* GameObject::Create(std::string name, const Scene& scene) {
  auto& w = TheWorld();
  // A handle the world cannot find falls back to the scene used when none is given.
  int handle = w.FindScene(scene.handle()) ? scene.handle() : w.SceneForNewObjects();
  return w.CreateObject(std::move(name), handle);
}

void GameObject::Rename(std::string name) {
  SetName(std::move(name));
  // Each component keeps its own copy of the name, so SetName on the object alone would leave them
  // with the old one.
  for (auto& c : components_) c->SetName(this->name());
}

void GameObject::SetActive(bool active) {
  TheWorld().SetActive(this, active);
}

Scene GameObject::scene() const {
  return Scene(sceneHandle_);
}

Component* GameObject::AddComponent(std::string_view typeName) {
  const ComponentType* type = Registry::Find(typeName);
  // A type can be registered without a create function; it is refused here just like an unknown
  // name.
  if (type == nullptr || !type->create) {
    Debug::LogError("AddComponent: no component type named '" + std::string(typeName) + "'");
    return nullptr;
  }
  return AddComponent(type->create(), *type);
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component,
                                    const ComponentType& type) {
  if (!component) return nullptr;
  return TheWorld().Attach(this, std::move(component), type);
}

Component* GameObject::GetComponent(std::string_view typeName) const {
  for (const auto& c : components_) {
    // Climbs from the component's own type through its bases, so asking for a base name also finds
    // a derived component.
    if (IsTypeOrBase(c->type_, typeName)) return c.get();
  }
  return nullptr;
}

std::vector<Component*> GameObject::GetAllComponents() const {
  std::vector<Component*> all;
  all.reserve(components_.size());
  for (const auto& c : components_) all.push_back(c.get());
  return all;
}

void GameObject::SendMessage(std::string_view methodName, std::string_view text) const {
  if (!activeInHierarchy_) {
    Debug::LogError("SendMessage " + std::string(methodName) + ": '" + path() + "' is inactive");
    return;
  }
  bool received = false;
  // The list may change while receivers run: hold them by reference.
  std::vector<Ref<Component>> receivers;
  for (const auto& c : components_) {
    const MethodEntry* m = c->type().FindMethod(methodName);
    // A method of this name that takes no argument or another kind is passed over, because the
    // call below hands it a string.
    if (m != nullptr && m->arg == ArgKind::String) receivers.emplace_back(c.get());
  }
  for (auto& ref : receivers) {
    Component* c = ref.Get();
    // An earlier receiver may have destroyed this one; its Ref then reads null.
    if (c == nullptr) continue;
    received = true;
    const MethodEntry* m = c->type().FindMethod(methodName);
    MethodArg arg{std::string(text)};
    auto* b = dynamic_cast<Behaviour*>(c);
    // An exception is logged and the loop goes on, so one failing component does not silence the
    // rest; it still counts as received.
    try {
      m->call(*c, arg);
    } catch (const std::exception& e) {
      TheWorld().LogException(b ? b : c, methodName, e.what());
    } catch (...) {
      TheWorld().LogException(b ? b : c, methodName, "unknown exception");
    }
  }
  if (!received) {
    Debug::LogError("SendMessage " + std::string(methodName) + ": no receiver on '" + path() + "'");
  }
}

GameObject* GameObject::Find(std::string_view nameOrPath) {
  bool anchored = !nameOrPath.empty() && nameOrPath.front() == '/';
  std::vector<std::string_view> parts = SplitPath(nameOrPath);
  if (parts.empty()) return nullptr;
  GameObject* found = nullptr;
  TheWorld().ForEachObject(false, [&](GameObject* go) {
    if (go->name() != parts.front()) return true;
    if (anchored && go->transform()->parent() != nullptr) return true;
    Transform* at = go->transform();
    // For "Canvas/Panel/Ok" this looks up "Panel" from Canvas, then "Ok" from Panel. A missing
    // step leaves null, and the search moves on to the next object named Canvas.
    for (std::size_t i = 1; i < parts.size() && at != nullptr; ++i) at = at->Find(parts[i]);
    if (at != nullptr && at->gameObject()->activeInHierarchy()) {
      found = at->gameObject();
      return false;
    }
    return true;
  });
  return found;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
  GameObject* found = nullptr;
  TheWorld().ForEachObject(false, [&](GameObject* go) {
    if (go->tag_ != tag) return true;
    found = go;
    return false;
  });
  return found;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
  std::vector<GameObject*> found;
  TheWorld().ForEachObject(false, [&](GameObject* go) {
    if (go->tag_ == tag) found.push_back(go);
    return true;
  });
  return found;
}

std::string GameObject::path() const {
  std::string p = name();
  // Parents are put in front, so the text grows from "Ok" to "Panel/Ok" to "Canvas/Panel/Ok".
  for (Transform* t = transform_->parent(); t != nullptr; t = t->parent()) {
    p = t->gameObject()->name() + "/" + p;
  }
  return p;
}

std::size_t GameObject::ChildObjectCount() const {
  return transform_->children_.size();
}

GameObject* GameObject::ChildObject(std::size_t index) const {
  return transform_->children_[index]->gameObject();
}

GameObject* GameObject::ParentObject() const {
  return transform_->parent_ ? transform_->parent_->gameObject() : nullptr;
}

Transform* Component::transform() const {
  return gameObject_ ? gameObject_->transform() : nullptr;
}

const std::string& Component::tag() const {
  // Static, because the returned reference must stay valid after the call.
  static const std::string kNone;
  return gameObject_ ? gameObject_->tag() : kNone;
}

bool Component::CompareTag(std::string_view tag) const {
  return gameObject_ && gameObject_->CompareTag(tag);
}

const std::string& Component::typeName() const {
  return type_->name;
}

void Component::SendMessage(std::string_view methodName, std::string_view text) const {
  if (gameObject_) gameObject_->SendMessage(methodName, text);
}

}  // namespace engine
