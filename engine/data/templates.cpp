/*
 * Turns template data into objects: a name is looked up in the library, its data checked, and
 * SceneLoader builds from it. Instantiate builds a fresh copy each time, while Prototype builds
 * one object per name under an inactive holder and records its instance id. Object::Instantiate
 * comes back here through the registered hook, and an original whose id is recorded is built again
 * from its template's data. All of this shares one State, which SetFolder and ResetClassState
 * refresh.
 */
#include "engine/data/templates.hpp"

#include <map>
#include <set>

#include "engine/core/game_object.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/scene.hpp"
#include "engine/data/data_error.hpp"
#include "engine/data/scene_loader.hpp"
#include "engine/platform/log.hpp"

namespace engine {
namespace {

// Object::Instantiate builds a prototype's copies through the templates.
[[maybe_unused]] const bool kBuildsPrototypes =
    (Object::SetPrototypeBuilder(&Templates::InstantiatePrototype), true);

}  // namespace

struct Templates::State {
  TemplateLibrary library;
  // Names whose data passed SceneLoader::Check; a name that failed is absent, so its next use
  // checks it again.
  std::set<std::string> checked;
  Ref<GameObject> holder;
  // An entry can hold an empty Ref, since looking a name up in Prototype creates it before
  // anything is built.
  std::map<std::string, Ref<GameObject>> prototypes;
  std::map<int, std::string> prototypeNames;  // by instance id
};

Templates::State& Templates::state() {
  // Made on first use: the layers above reach the engine from their static initialisers.
  static State value;
  return value;
}

namespace {

// The inactive parent of every prototype: prototypes keep their own active flag (copies come
// out active) yet get no lifecycle calls.
GameObject* Holder() {
  Templates::State& state = Templates::state();
  if (GameObject* holder = state.holder.Get()) return holder;
  GameObject* holder = GameObject::Create("Templates", Scenes::Persistent());
  // Switched off before it is handed out, so even the first prototype is built under an inactive
  // parent.
  holder->SetActive(false);
  state.holder = holder;
  return holder;
}

}  // namespace

// The reset comes first, so a name read from the old folder is not answered with its old data.
void Templates::SetFolder(const std::string& folder) {
  ResetClassState();
  Templates::state().library.SetFolder(folder);
}

TemplateLibrary& Templates::Library() {
  return Templates::state().library;
}

const ObjectData& Templates::Checked(const std::string& name) {
  Templates::State& state = Templates::state();
  if (!state.library.Exists(name)) {
    throw DataError("no template \"" + name + "\" (" + state.library.FileOf(name) + ")");
  }
  const ObjectData& data = state.library.Get(name);
  if (state.checked.count(name) == 0) {
    SceneLoader::Check(data, state.library.FileOf(name), state.library);
    // Reached only when Check did not throw.
    state.checked.insert(name);
  }
  return data;
}

GameObject* Templates::Instantiate(const std::string& name, Vector3 position, Quaternion rotation,
                                   Transform* parent) {
  try {
    const ObjectData& data = Checked(name);
    return SceneLoader::Build(data, Templates::state().library.FileOf(name), position, rotation,
                              parent, Templates::state().library);
  } catch (const DataError& e) {
    Debug::LogError(std::string("Instantiate ") + name + ": " + e.what());
    return nullptr;
  }
}

GameObject* Templates::Instantiate(const std::string& name) {
  return Instantiate(name, Vector3::zero(), Quaternion::identity());
}

GameObject* Templates::Prototype(const std::string& name) {
  Templates::State& state = Templates::state();
  // A new name, or one whose Ref gives null, falls through and is built.
  if (GameObject* prototype = state.prototypes[name].Get()) return prototype;
  try {
    const ObjectData& data = Checked(name);
    // Asked for after Checked, so a missing or bad template creates no holder.
    GameObject* holder = Holder();
    // Known before its fields are read, so a template that names itself finds its prototype.
    auto known = [&](GameObject* prototype) {
      state.prototypes[name] = prototype;
      state.prototypeNames[prototype->GetInstanceID()] = name;
    };
    return SceneLoader::Build(data, state.library.FileOf(name), Vector3::zero(),
                              Quaternion::identity(), holder->transform(), state.library, known);
  } catch (const DataError& e) {
    Debug::LogError(std::string("template ") + name + ": " + e.what());
    return nullptr;
  }
}

// Only the name and, where position or rotation is null, the local place are taken from the
// original; other changes made to the prototype do not reach the copy. A prototype named "Crate"
// gives "Crate(Clone)".
GameObject* Templates::InstantiatePrototype(const GameObject* original, const Vector3* position,
                                            const Quaternion* rotation, Transform* parent) {
  Templates::State& state = Templates::state();
  if (original == nullptr || state.prototypeNames.empty()) return nullptr;
  auto it = state.prototypeNames.find(original->GetInstanceID());
  if (it == state.prototypeNames.end()) return nullptr;
  const Transform* own = original->transform();
  GameObject* copy = Instantiate(it->second, position != nullptr ? *position : own->localPosition(),
                                 rotation != nullptr ? *rotation : own->localRotation(), parent);
  if (copy != nullptr) copy->Rename(original->name() + "(Clone)");
  return copy;
}

// Prototype ids are forgotten too, so InstantiatePrototype returns null for a prototype built
// before the reset.
void Templates::ResetClassState() {
  // The prototypes' sleeping parent object stays for the prototypes built from now on.
  Templates::State& state = Templates::state();
  Templates::State fresh;
  fresh.library = std::move(state.library);
  fresh.library.Clear();
  fresh.holder = state.holder;
  state = std::move(fresh);
}

}  // namespace engine
