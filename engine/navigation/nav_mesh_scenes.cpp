/*
 * Turns the static colliders of the loaded scenes into the navigation mesh agents walk on. Enable
 * stores the build settings and hooks Rebuild to scene loading; from then on each load gathers the
 * scenery, converts it with SceneryGeometry and hands the resulting mesh to NavMesh::SetActive.
 * Handler, settings and baking flag live in one shared State, so SetBaking must come before the
 * load or Rebuild it is meant to affect.
 */
#include "engine/navigation/nav_mesh_scenes.hpp"

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/scene.hpp"
#include "engine/data/scene_manager.hpp"
#include "engine/io/file.hpp"
#include "engine/navigation/nav_mesh_modifier.hpp"
#include "engine/physics/static_geometry.hpp"
#include "engine/platform/log.hpp"

namespace engine {

struct NavMeshScenes::State {
  // 0 means no scene-loaded handler is registered.
  int handler = 0;
  NavMeshBuildSettings settings;
  bool baking = false;
};

NavMeshScenes::State& NavMeshScenes::state() {
  // Made on first use: the layers above reach the engine from their static initialisers.
  static State value;
  return value;
}

NavMeshGeometry SceneryGeometry(StaticGeometry scenery) {
  NavMeshGeometry geometry{std::move(scenery.vertices), std::move(scenery.indices), {}};
  for (const StaticGeometry::Part& part : scenery.parts) {
    // The parts count in triangles, not indices, and stay valid because the index list is moved
    // over in its order.
    geometry.solids.push_back({part.firstTriangle, part.triangleCount});
  }
  return geometry;
}

std::string NavMeshScenes::BakedFile(const std::string& scenePath) {
  if (scenePath.empty()) return {};
  // Only the last extension is swapped: "maps/city.day.scene" gives "maps/city.day.navmesh".
  return std::filesystem::path(scenePath).replace_extension(".navmesh").string();
}

void NavMeshScenes::SetBaking(bool baking) {
  NavMeshScenes::state().baking = baking;
}

void NavMeshScenes::Enable(const NavMeshBuildSettings& settings) {
  NavMeshScenes::State& state = NavMeshScenes::state();
  // Without this, a second Enable would leave two handlers and every load would rebuild twice.
  if (state.handler != 0) SceneManager::RemoveSceneLoaded(state.handler);
  NavMeshScenes::state().settings = settings;
  NavMeshScenes::state().handler =
      SceneManager::AddSceneLoaded([](Scene, LoadSceneMode) { Rebuild(); });
}

void NavMeshScenes::ResetClassState() {
  NavMeshScenes::State& state = NavMeshScenes::state();
  // The handler goes first, since the reset below forgets its id.
  if (state.handler != 0) SceneManager::RemoveSceneLoaded(state.handler);
  state = NavMeshScenes::State{};
}

void NavMeshScenes::Rebuild() {
  // Kept by the scene files loaded; named in the log by the scenes' names. A single scene's mesh
  // may be baked beside its file.
  std::string key, names;
  const std::vector<Scene> loaded = Scenes::Loaded();
  for (const Scene& scene : loaded) {
    // A scene with no file counts by its name, so "a.scene" and an unsaved "Menu" give "a.scene +
    // Menu".
    key += (key.empty() ? "" : " + ") + (scene.path().empty() ? scene.name() : scene.path());
    names += (names.empty() ? "" : " + ") + scene.name();
  }
  // Stays empty for several scenes or one without a path, which rules out both baking and reading
  // a baked file below.
  const std::string baked = loaded.size() == 1 ? BakedFile(loaded.front().path()) : std::string();
  StaticGeometry scenery =
      CollectStaticGeometry(LayerMask{0xffffffffu}, NavMeshModifier::LeavesOut);
  if (scenery.triangleCount() == 0) {
    NavMesh::SetActive(nullptr);
    return;
  }
  NavMeshGeometry geometry = SceneryGeometry(std::move(scenery));
  const NavMeshScenes::State& state = NavMeshScenes::state();
  try {
    std::string how;
    std::shared_ptr<NavMesh> mesh;
    // Baking skips ForScene, so the file is written from a fresh build, never from a kept mesh or
    // an older file.
    if (state.baking && !baked.empty()) {
      mesh = NavMesh::Build(geometry, state.settings);
      mesh->Save(baked, geometry.Fingerprint());
      how = "baked to " + baked;
    } else {
      NavMeshOrigin origin = NavMeshOrigin::Built;
      mesh = NavMesh::ForScene(key, geometry, state.settings, baked, &origin);
      switch (origin) {
        case NavMeshOrigin::Reused:
          how = "reused";
          break;
        case NavMeshOrigin::Baked:
          how = "read from " + baked;
          break;
        case NavMeshOrigin::Built:
          how = "built";
          break;
        case NavMeshOrigin::RebuiltStale:
          how = "rebuilt (" + baked + " is stale: the scene's geometry changed since it was baked)";
          break;
        case NavMeshOrigin::RebuiltDamaged:
          how = "rebuilt (" + baked + " was refused)";
          break;
      }
    }
    NavMesh::SetActive(mesh);
    Debug::Log("Navigation mesh " + how + " for " + names + ": " +
               std::to_string(mesh->polygonCount()) + " polygons from " +
               std::to_string(geometry.triangleCount()) + " triangles");
  } catch (const NavMeshError& e) {
    // Drops the previous scenes' mesh, so agents don't walk on ground that no longer matches.
    NavMesh::SetActive(nullptr);
    Debug::LogError(std::string(e.what()) + " (" + names + ")");
  } catch (const IoError& e) {
    Debug::LogError(std::string("Navigation mesh not baked: ") + e.what());
  }
}

}  // namespace engine
