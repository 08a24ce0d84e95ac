// Scene: a handle to one loaded set of objects (build index, name, file, root objects), and
// Scenes, the container of every scene the engine holds: the active scene where new objects go,
// scenes loaded side by side, and the surviving scene ("DontDestroyOnLoad") whose objects outlive
// every scene change. Loading scene files and the build list sit on top of this (SceneManager).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;

class Scene {
 public:
  Scene() = default;
  explicit Scene(int handle) : handle_(handle) {}

  [[nodiscard]] int handle() const { return handle_; }
  // Names a scene the engine still holds.
  [[nodiscard]] bool IsValid() const;
  [[nodiscard]] bool isLoaded() const;
  // -1 for scenes outside the build list (the surviving scene, scenes made by code).
  [[nodiscard]] int buildIndex() const;
  [[nodiscard]] std::string name() const;
  [[nodiscard]] std::string path() const;
  [[nodiscard]] int rootCount() const;
  [[nodiscard]] std::vector<GameObject*> GetRootGameObjects() const;

  friend bool operator==(const Scene& a, const Scene& b) { return a.handle_ == b.handle_; }

 private:
  int handle_ = 0;
};

class Scenes {
 public:
  static constexpr const char* kPersistentName = "DontDestroyOnLoad";

  // A new empty loaded scene; the first one made becomes active.
  static Scene Create(std::string name, int buildIndex = -1, std::string path = {});
  // Destroys the scene's objects at once (OnDisable, OnDestroy), which drops their delayed calls
  // and routines, and forgets the scene. The surviving scene cannot be unloaded. Call it between
  // frames or from the scene-load phase, not from a call of one of its own objects.
  static void Unload(const Scene& scene);
  [[nodiscard]] static Scene GetActive();
  // False (and nothing changes) for a scene that is not loaded or is the surviving scene.
  static bool SetActive(const Scene& scene);
  [[nodiscard]] static Scene Persistent();
  // Loaded scenes in load order, the surviving scene not included.
  [[nodiscard]] static std::vector<Scene> Loaded();
  [[nodiscard]] static int count();
  // First loaded scene with this name or build index; invalid if none.
  [[nodiscard]] static Scene FindByName(std::string_view name);
  [[nodiscard]] static Scene FindByBuildIndex(int buildIndex);
  // Moves a root object (with its children) into another loaded scene.
  static void MoveGameObjectToScene(GameObject* object, const Scene& scene);
};

}  // namespace engine
