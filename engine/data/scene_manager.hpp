// SceneManager: scenes of the build list loaded by build index or name. LoadScene replaces every
// scene but the surviving one at the end of the frame (their objects go with their delayed calls
// and routines); LoadSceneAsync (single or additive) and UnloadSceneAsync finish at the end of
// the next frame and hand back an operation a routine can wait for. Of two LoadScene calls in one
// frame the first changes the scene and the second is dropped. A scene that is
// not in the build list, or whose file does not pass its checks, is an error line and nothing
// changes. Every change is written to the trace as a "scene" event.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/async_operation.hpp"
#include "engine/core/scene.hpp"
#include "engine/data/build_list.hpp"

namespace engine {

enum class LoadSceneMode { Single, Additive };

class SceneManager {
 public:
  // Class-wide state: one value, defined in this class's source file and fresh after its
  // ResetClassState().
  struct State;
  [[nodiscard]] static State& state();

  // The build list in use (the folder of templates is set apart, see Templates).
  static void SetBuildList(BuildList list);
  [[nodiscard]] static const BuildList& buildList();
  [[nodiscard]] static int sceneCountInBuildSettings();

  static void LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
  static void LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
  // Null (and an error line) when the scene cannot be loaded.
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex,
                                                        LoadSceneMode mode = LoadSceneMode::Single);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name,
                                                        LoadSceneMode mode = LoadSceneMode::Single);
  static std::shared_ptr<AsyncOperation> UnloadSceneAsync(int buildIndex);
  static std::shared_ptr<AsyncOperation> UnloadSceneAsync(std::string_view name);
  static std::shared_ptr<AsyncOperation> UnloadSceneAsync(const Scene& scene);

  // Loads at once, outside the frame loop (start-up, tests). Throws DataError when the scene is
  // not in the build list or its file does not pass its checks; nothing changes then.
  static Scene LoadNow(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
  static Scene LoadNow(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);

  [[nodiscard]] static Scene GetActiveScene();
  static bool SetActiveScene(const Scene& scene);
  [[nodiscard]] static Scene GetSceneByName(std::string_view name);
  [[nodiscard]] static Scene GetSceneByBuildIndex(int buildIndex);
  [[nodiscard]] static int sceneCount();

  // Runs after a scene's objects are awake, before their Start. Returns an id for removal.
  using SceneLoadedHandler = std::function<void(Scene, LoadSceneMode)>;
  static int AddSceneLoaded(SceneLoadedHandler handler);
  static void RemoveSceneLoaded(int id);

  // Carries out the loads and unloads asked for so far (the frame's scene-load phase).
  static void RunPendingLoads();
  // Drops pending requests, handlers and the build list (tests).
  static void ResetClassState();
};

}  // namespace engine
