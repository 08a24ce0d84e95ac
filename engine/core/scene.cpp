/*
 * Answers questions about scenes by looking a stored integer handle up in the world, which owns
 * the scene data. Scene's queries repeat that lookup on each call, so a handle whose scene is gone
 * yields neutral values such as -1, an empty string or 0. Scenes passes creation, unloading and
 * activation on to the world and wraps the resulting handles, while its searches walk the world's
 * load order.
 */
#include "engine/core/scene.hpp"

#include "engine/core/world.hpp"
#include "engine/platform/log.hpp"

namespace engine {

using detail::TheWorld;

bool Scene::IsValid() const {
  return TheWorld().FindScene(handle_) != nullptr;
}
bool Scene::isLoaded() const {
  return IsValid();
}

int Scene::buildIndex() const {
  const auto* s = TheWorld().FindScene(handle_);
  return s ? s->buildIndex : -1;
}

std::string Scene::name() const {
  const auto* s = TheWorld().FindScene(handle_);
  return s ? s->name : std::string();
}

std::string Scene::path() const {
  const auto* s = TheWorld().FindScene(handle_);
  return s ? s->path : std::string();
}

int Scene::rootCount() const {
  const auto* s = TheWorld().FindScene(handle_);
  return s ? static_cast<int>(s->roots.size()) : 0;
}

// Returns a copy of the list, so a caller can re-parent or reorder roots while looping over it;
// the pointers still belong to the world.
std::vector<GameObject*> Scene::GetRootGameObjects() const {
  const auto* s = TheWorld().FindScene(handle_);
  return s ? s->roots : std::vector<GameObject*>{};
}

Scene Scenes::Create(std::string name, int buildIndex, std::string path) {
  return Scene(TheWorld().CreateScene(std::move(name), buildIndex, std::move(path)));
}

void Scenes::Unload(const Scene& scene) {
  TheWorld().UnloadScene(scene.handle());
}

Scene Scenes::GetActive() {
  return Scene(TheWorld().activeScene());
}

bool Scenes::SetActive(const Scene& scene) {
  return TheWorld().SetActiveScene(scene.handle());
}

Scene Scenes::Persistent() {
  return Scene(TheWorld().persistentScene());
}

std::vector<Scene> Scenes::Loaded() {
  std::vector<Scene> loaded;
  for (int handle : TheWorld().sceneOrder()) loaded.emplace_back(handle);
  return loaded;
}

int Scenes::count() {
  return static_cast<int>(TheWorld().sceneOrder().size());
}

Scene Scenes::FindByName(std::string_view name) {
  for (int handle : TheWorld().sceneOrder()) {
    // The lookup is dereferenced unchecked: every handle in sceneOrder must have its scene data.
    if (TheWorld().FindScene(handle)->name == name) return Scene(handle);
  }
  return Scene();
}

// Scenes created without a build index share -1, so asking for -1 gives the first of those in load
// order.
Scene Scenes::FindByBuildIndex(int buildIndex) {
  for (int handle : TheWorld().sceneOrder()) {
    if (TheWorld().FindScene(handle)->buildIndex == buildIndex) return Scene(handle);
  }
  return Scene();
}

void Scenes::MoveGameObjectToScene(GameObject* object, const Scene& scene) {
  // A null object or an unknown target scene is ignored silently; only a non-root object logs an
  // error.
  if (object == nullptr || TheWorld().FindScene(scene.handle()) == nullptr) return;
  if (object->transform()->parent() != nullptr) {
    Debug::LogError("MoveGameObjectToScene: only a root object can move (" + object->path() + ")");
    return;
  }
  TheWorld().SetSceneOfTree(object, scene.handle());
}

}  // namespace engine
