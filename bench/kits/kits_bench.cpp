// The kits' frame cost: 40 pedestrians walking the sidewalk loops of an 8 x 8 block grid, with a
// blast every two seconds that sends those near it running (µs per frame, the crowd step
// included), and an on-screen stick and four buttons under five moving fingers (µs per frame and
// heap allocations per frame, which should be none once the fingers are down).
#include <benchmark/benchmark.h>

#include <cmath>

#include "bench/allocation_counter.hpp"
#include "engine/class_state.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/input/input.hpp"
#include "engine/navigation/nav_mesh.hpp"
#include "engine/navigation/nav_mesh_agent.hpp"
#include "engine/platform/log.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/rect_transform.hpp"
#include "kits/controls/joystick.hpp"
#include "kits/controls/touch_button.hpp"
#include "kits/pedestrians/commotion.hpp"
#include "kits/pedestrians/pedestrian.hpp"

namespace {

using engine::GameObject;
using engine::Vector3;

void Fresh() {
  engine::Debug::SetConsole(false);
  engine::ResetAllClassState();
}

void BM_PedestrianCrowdFrame(benchmark::State& state) {
  Fresh();
  // 8 x 8 blocks of 25 m: a sidewalk ring of 2 m round a building of 16 m, streets between.
  engine::NavMeshGeometry city;
  city.AddBox({0, -0.5f, 0}, {100, 0.5f, 100});
  auto* route = GameObject::Create("PedestrianWaypoints");
  for (int x = 0; x < 8; ++x) {
    for (int z = 0; z < 8; ++z) {
      const Vector3 centre(-87.5f + x * 25.0f, 0, -87.5f + z * 25.0f);
      city.AddBox(centre + Vector3(0, 6, 0), {8, 6, 8});
      for (Vector3 corner :
           {Vector3(-9, 0, -9), Vector3(9, 0, -9), Vector3(9, 0, 9), Vector3(-9, 0, 9)}) {
        auto* point = GameObject::Create("Waypoint");
        point->transform()->SetParent(route->transform(), false);
        point->transform()->SetPosition(centre + corner);
      }
    }
  }
  engine::NavMesh::SetActive(engine::NavMesh::Build(city));
  for (int i = 0; i < 40; ++i) {
    auto* go = GameObject::Create("Pedestrian");
    const int block = (i * 37) % 64;
    go->transform()->SetPosition(route->transform()->GetChild(block * 4)->position());
    go->AddComponent<engine::NavMeshAgent>()->radius = 0.3f;
    go->AddComponent<kits::Pedestrian>()->waypoints = engine::Ref<GameObject>(route);
  }
  for (int i = 0; i < 120; ++i) engine::Engine::Step();  // everyone on their way
  int frame = 0;
  for (auto _ : state) {
    if (++frame % 120 == 0) {
      kits::Commotion::Raise(Vector3(-87.5f + (frame / 120 % 8) * 25.0f, 0, 0), 40.0f, 3.0f);
    }
    engine::Engine::Step();
  }
  state.counters["us_per_frame"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 1e-6,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  engine::ResetAllClassState();
}
BENCHMARK(BM_PedestrianCrowdFrame)->Unit(benchmark::kMicrosecond);

GameObject* Widget(GameObject* canvas, engine::Vector2 centre, engine::Vector2 size) {
  auto* go = GameObject::Create("Control");
  go->transform()->SetParent(canvas->transform(), false);
  auto* rt = go->AddComponent<engine::RectTransform>();
  rt->anchorMin = rt->anchorMax = {0.f, 0.f};
  rt->sizeDelta = size;
  rt->anchoredPosition = centre;
  return go;
}

void BM_TouchControlsFiveFingers(benchmark::State& state) {
  Fresh();
  engine::EventSystem::SetScreen(engine::PixelSize{1280, 720});
  auto* canvas = GameObject::Create("Canvas");
  canvas->AddComponent<engine::Canvas>();
  Widget(canvas, {180, 180}, {220, 220})->AddComponent<kits::Joystick>();
  const char* names[] = {"Fire", "Jump", "Crouch", "Sprint"};
  const engine::Vector2 spots[] = {{1160, 130}, {990, 90}, {990, 230}, {1160, 290}};
  for (int i = 0; i < 4; ++i) {
    Widget(canvas, spots[i], {110, 110})->AddComponent<kits::TouchButton>()->buttonName = names[i];
  }
  engine::Input::SetTouch(1, {180, 180});
  for (int i = 0; i < 4; ++i) engine::Input::SetTouch(2 + i, spots[i]);
  for (int i = 0; i < 10; ++i) engine::Engine::Step();
  long frames = 0;
  const long before = benchsupport::Allocations();
  for (auto _ : state) {
    // The thumb circles on the stick; the other fingers rest on their buttons.
    const float a = static_cast<float>(frames % 60) * 0.1f;
    engine::Input::SetTouch(1, {180 + 60 * std::cos(a), 180 + 60 * std::sin(a)});
    engine::Engine::Step();
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(benchsupport::Allocations() - before) / static_cast<double>(frames);
  state.counters["us_per_frame"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 1e-6,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TouchControlsFiveFingers)->Unit(benchmark::kMicrosecond);

}  // namespace
