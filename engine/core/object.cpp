#include "engine/core/object.hpp"

#include "engine/core/world.hpp"

namespace engine {
namespace {

// Wiring, not state: no reset clears it.
constinit Object::PrototypeBuilder prototypeBuilder = nullptr;

GameObject* BuildPrototype(const GameObject* original, const Vector3* position,
                           const Quaternion* rotation, Transform* parent) {
  return prototypeBuilder != nullptr ? prototypeBuilder(original, position, rotation, parent)
                                     : nullptr;
}

}  // namespace

void Object::SetPrototypeBuilder(PrototypeBuilder builder) {
  prototypeBuilder = builder;
}

Object::Object() {
  TakeSlot();
}

Object::Object(std::string name) : name_(std::move(name)) {
  TakeSlot();
}

Object::Object(const Object& other) : name_(other.name_) {
  TakeSlot();
}

Object& Object::operator=(const Object& other) {
  name_ = other.name_;
  return *this;
}

Object::~Object() {
  detail::TheWorld().ReleaseSlot(slot_);
}

void Object::TakeSlot() {
  detail::World& world = detail::TheWorld();
  slot_ = world.TakeSlot(this);
  instanceId_ = world.NextInstanceId();
}

void Object::Destroy(Object* object, float delay) {
  if (object != nullptr) detail::TheWorld().Destroy(object, delay);
}

void Object::DestroyImmediate(Object* object) {
  if (object != nullptr) detail::TheWorld().DestroyNow(object);
}

void Object::DontDestroyOnLoad(Object* object) {
  if (object != nullptr) detail::TheWorld().DontDestroyOnLoad(object);
}

GameObject* Object::Instantiate(const GameObject* original, Transform* parent) {
  // A template's prototype is rebuilt from its data, so references between its parts lead to
  // the new copy's parts.
  if (GameObject* built = BuildPrototype(original, nullptr, nullptr, parent)) {
    return built;
  }
  return detail::TheWorld().Instantiate(original, parent, false, {}, {});
}

GameObject* Object::Instantiate(const GameObject* original, Vector3 position, Quaternion rotation,
                                Transform* parent) {
  if (GameObject* built = BuildPrototype(original, &position, &rotation, parent)) {
    return built;
  }
  return detail::TheWorld().Instantiate(original, parent, true, position, rotation);
}

void Object::ForEachComponent(bool includeInactive, const std::function<bool(Component*)>& visit) {
  detail::TheWorld().ForEachObject(includeInactive, [&](GameObject* go) {
    // By index, without a copy of the list: the UI's hit test finds its canvases this way on
    // every finger move over a held button.
    for (std::size_t i = 0; i < go->componentCount(); ++i) {
      if (!visit(go->componentAt(i))) return false;
    }
    return true;
  });
}

namespace detail {
Object* ResolveObject(SlotHandle slot) {
  return TheWorld().Resolve(slot);
}
}  // namespace detail

}  // namespace engine
