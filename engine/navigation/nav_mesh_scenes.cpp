#include "engine/navigation/nav_mesh_scenes.hpp"

#include <string>

#include "engine/core/scene.hpp"
#include "engine/data/scene_manager.hpp"
#include "engine/navigation/nav_mesh_modifier.hpp"
#include "engine/physics/static_geometry.hpp"
#include "engine/platform/log.hpp"

namespace engine {
namespace {

struct ScenesState {
  int handler = 0;
  NavMeshBuildSettings settings;
};

ScenesState& State() {
  static ScenesState state;
  return state;
}

}  // namespace

NavMeshGeometry SceneryGeometry(StaticGeometry scenery) {
  NavMeshGeometry geometry{std::move(scenery.vertices), std::move(scenery.indices), {}};
  for (const StaticGeometry::Part& part : scenery.parts) {
    geometry.solids.push_back({part.firstTriangle, part.triangleCount});
  }
  return geometry;
}

void NavMeshScenes::Enable(const NavMeshBuildSettings& settings) {
  ResetClassState();
  State().settings = settings;
  State().handler = SceneManager::AddSceneLoaded([](Scene, LoadSceneMode) { Rebuild(); });
}

void NavMeshScenes::ResetClassState() {
  ScenesState& state = State();
  if (state.handler != 0) SceneManager::RemoveSceneLoaded(state.handler);
  state.handler = 0;
}

void NavMeshScenes::Rebuild() {
  // Kept by the scene files loaded; named in the log by the scenes' names.
  std::string key, names;
  for (const Scene& scene : Scenes::Loaded()) {
    key += (key.empty() ? "" : " + ") + (scene.path().empty() ? scene.name() : scene.path());
    names += (names.empty() ? "" : " + ") + scene.name();
  }
  StaticGeometry scenery =
      CollectStaticGeometry(LayerMask{0xffffffffu}, NavMeshModifier::LeavesOut);
  if (scenery.triangleCount() == 0) {
    NavMesh::SetActive(nullptr);
    return;
  }
  NavMeshGeometry geometry = SceneryGeometry(std::move(scenery));
  int builtBefore = NavMesh::buildCount();
  try {
    std::shared_ptr<NavMesh> mesh = NavMesh::ForScene(key, geometry, State().settings);
    NavMesh::SetActive(mesh);
    Debug::Log(std::string("Navigation mesh ") +
               (NavMesh::buildCount() > builtBefore ? "built" : "reused") + " for " + names + ": " +
               std::to_string(mesh->polygonCount()) + " polygons from " +
               std::to_string(geometry.triangleCount()) + " triangles");
  } catch (const NavMeshError& e) {
    NavMesh::SetActive(nullptr);
    Debug::LogError(std::string(e.what()) + " (" + names + ")");
  }
}

}  // namespace engine
