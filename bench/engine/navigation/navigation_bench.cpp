// Navigation in a city block grid: 40 agents crossing it stepped as one crowd per frame, and
// path queries between street corners (µs each). The mesh build is measured once too.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/class_state.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/navigation/nav_crowd.hpp"
#include "engine/navigation/nav_mesh.hpp"
#include "engine/navigation/nav_mesh_agent.hpp"

namespace {

// 200 x 200 m of ground with 8 x 8 buildings of 16 m, streets of 9 m between them.
engine::NavMeshGeometry City() {
  engine::NavMeshGeometry city;
  city.AddBox({0, -0.5f, 0}, {100, 0.5f, 100});
  for (int x = 0; x < 8; ++x) {
    for (int z = 0; z < 8; ++z) {
      city.AddBox({-87.5f + x * 25.0f, 6, -87.5f + z * 25.0f}, {8, 6, 8});
    }
  }
  return city;
}

// A street crossing of the grid (streets run at -75, -50, ... 75), spread over the city by index.
engine::Vector3 Corner(int i) {
  return {-75.0f + static_cast<float>(i % 7) * 25.0f, 0,
          -75.0f + static_cast<float>((i * 5) % 7) * 25.0f};
}

std::shared_ptr<engine::NavMesh>& Mesh() {
  static std::shared_ptr<engine::NavMesh> mesh = engine::NavMesh::Build(City());
  return mesh;
}

void BM_NavMeshBuildCityBlock(benchmark::State& state) {
  engine::NavMeshGeometry city = City();
  for (auto _ : state) benchmark::DoNotOptimize(engine::NavMesh::Build(city));
}
BENCHMARK(BM_NavMeshBuildCityBlock)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PathQuery40(benchmark::State& state) {
  const engine::NavMesh& mesh = *Mesh();
  std::size_t corners = 0;
  for (auto _ : state) {
    for (int i = 0; i < 40; ++i) {
      engine::NavMeshPath path = mesh.CalculatePath(Corner(i), Corner(i + 17));
      corners += path.corners.size();
    }
  }
  benchmark::DoNotOptimize(corners);
  state.counters["us_per_query"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 40 * 1e-6,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PathQuery40)->Unit(benchmark::kMicrosecond);

void BM_CrowdFrame40Agents(benchmark::State& state) {
  engine::ResetAllClassState();
  engine::NavMesh::SetActive(Mesh());
  std::vector<engine::NavMeshAgent*> agents;
  for (int i = 0; i < 40; ++i) {
    engine::GameObject* go = engine::GameObject::Create("Agent" + std::to_string(i));
    go->transform()->SetPosition(Corner(i));
    agents.push_back(go->AddComponent<engine::NavMeshAgent>());
  }
  engine::NavCrowd::Step(1.0f / 60.0f);
  for (int i = 0; i < 40; ++i) agents[static_cast<std::size_t>(i)]->SetDestination(Corner(i + 17));
  int frame = 0;
  for (auto _ : state) {
    // Every agent is sent somewhere new every few seconds, so paths keep being planned.
    if (++frame % 240 == 0) {
      for (int i = 0; i < 40; ++i) {
        agents[static_cast<std::size_t>(i)]->SetDestination(Corner(i + frame / 240));
      }
    }
    engine::NavCrowd::Step(1.0f / 60.0f);
  }
  state.counters["us_per_frame"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 1e-6,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  engine::ResetAllClassState();
}
BENCHMARK(BM_CrowdFrame40Agents)->Unit(benchmark::kMicrosecond);

}  // namespace
