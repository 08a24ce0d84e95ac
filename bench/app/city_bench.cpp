// The generated city headless: loading a gameplay scene (with its object count), its start with
// the baked navigation mesh, building that mesh from the static colliders, and the frame cost of
// its traffic at the scene's density once the streets have filled.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/class_state.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/time.hpp"
#include "engine/data/build_list.hpp"
#include "engine/data/scene_manager.hpp"
#include "engine/data/templates.hpp"
#include "engine/io/player_prefs.hpp"
#include "engine/navigation/nav_mesh.hpp"
#include "engine/navigation/nav_mesh_modifier.hpp"
#include "engine/navigation/nav_mesh_scenes.hpp"
#include "engine/physics/static_geometry.hpp"
#include "engine/platform/application.hpp"
#include "engine/platform/log.hpp"
#include "engine/ui/button.hpp"
#include "kits/traffic/traffic_system.hpp"
#include "kits/traffic/ts_simple_car.hpp"

namespace {

namespace fs = std::filesystem;

void Prepare() {
  const fs::path assets = fs::path(ROBOCITY_BINARY_DIR) / "app" / "assets";
  const fs::path data =
      fs::temp_directory_path() / ("robocity_city_bench_" + std::to_string(::getpid()));
  fs::create_directories(data);
  engine::Debug::SetConsole(false);
  engine::ResetAllClassState();
  engine::Application::SetPersistentDataPath(data.string());
  engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable);
  engine::PlayerPrefs::Open(data.string());
  engine::SceneManager::SetBuildList(
      engine::BuildList::Load((assets / "build_list.json").string()));
  engine::Templates::SetFolder((assets / "templates").string());
}

int CountObjects() {
  int count = 0;
  auto walk = [&](auto& self, engine::Transform* t) -> void {
    ++count;
    for (int i = 0; i < t->childCount(); ++i) self(self, t->GetChild(i));
  };
  for (engine::GameObject* root : engine::Scenes::GetActive().GetRootGameObjects()) {
    walk(walk, root->transform());
  }
  return count;
}

void BM_CityLoad(benchmark::State& state) {
  Prepare();
  for (auto _ : state) engine::SceneManager::LoadNow("Gameplay");
  state.counters["objects"] = CountObjects();
}
BENCHMARK(BM_CityLoad)->Unit(benchmark::kMillisecond);

// The city's start as the game makes it: the load with its navigation mesh, read from the file
// baked beside the scene (nothing kept from the iteration before, as in a new process).
void BM_CityStart(benchmark::State& state) {
  Prepare();
  engine::NavMeshScenes::Enable();
  for (auto _ : state) {
    engine::NavMesh::ResetClassState();
    engine::SceneManager::LoadNow("Gameplay");
  }
  state.counters["polygons"] =
      engine::NavMesh::active() ? engine::NavMesh::active()->polygonCount() : 0;
  state.counters["builds"] = engine::NavMesh::buildCount();
}
BENCHMARK(BM_CityStart)->Unit(benchmark::kMillisecond);

// A fresh build from the scene's static colliders each time (the scenes' mesh cache would hand
// back the mesh of the first build).
void BM_CityNavMeshBuild(benchmark::State& state) {
  Prepare();
  engine::SceneManager::LoadNow("Gameplay");
  const engine::NavMeshGeometry geometry = engine::SceneryGeometry(engine::CollectStaticGeometry(
      engine::LayerMask{0xffffffffu}, engine::NavMeshModifier::LeavesOut));
  int polygons = 0;
  for (auto _ : state) {
    auto mesh = engine::NavMesh::Build(geometry);
    polygons = mesh->polygonCount();
    benchmark::DoNotOptimize(mesh);
  }
  state.counters["polygons"] = polygons;
  state.counters["triangles"] = static_cast<double>(geometry.indices.size() / 3);
}
BENCHMARK(BM_CityNavMeshBuild)->Unit(benchmark::kMillisecond);

// The whole frame of a game under way: the start panel's button pressed as a player does (the
// scene waits frozen behind it), then five seconds for the streets to fill.
void BM_TrafficFrame(benchmark::State& state) {
  Prepare();
  engine::SceneManager::LoadNow("Gameplay");
  for (int i = 0; i < 60; ++i) engine::Engine::Step();
  if (engine::GameObject* play = engine::GameObject::Find("Canvas/PlayButton")) {
    if (auto* button = play->GetComponent<engine::Button>()) button->Press();
  }
  for (int i = 0; i < 300; ++i) engine::Engine::Step();
  auto* traffic = engine::GameObject::Find("Traffic")->GetComponent<kits::TrafficSystem>();
  for (auto _ : state) engine::Engine::Step();
  int driving = 0;
  for (auto* car : engine::Object::FindObjectsOfType<kits::TSSimpleCar>()) {
    driving += car->speed() > 1.0f ? 1 : 0;
  }
  state.counters["cars"] = traffic->liveCars();
  state.counters["driving"] = driving;
  state.counters["timeScale"] = engine::Time::timeScale();
}
BENCHMARK(BM_TrafficFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
