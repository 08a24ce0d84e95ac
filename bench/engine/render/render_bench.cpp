// The 3D draw path: CPU cost of turning the scene into draw batches (10,000 objects sharing one
// mesh, instanced; 1,000 objects with a mesh each), and the frame time of a 2,000-box city block
// drawn by Mesa's software renderer at 1280x720 under a private Xvfb (skipped when Xvfb or GL 3.3
// is not there). Counters: batches, objects drawn, draw calls.
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <memory>
#include <string>

#include "engine/class_state.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/platform/log.hpp"
#include "engine/platform/window.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/light.hpp"
#include "engine/render/mesh_filter.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/primitives.hpp"
#include "engine/render/render_queue.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/world_pass.hpp"
#include "tests/engine/render/xvfb_display.hpp"

namespace {

using engine::GameObject;
using engine::Vector3;

// A camera above a square grid of `count` boxes looking down at it at an angle, so all of them
// are in view, and a sun.
void CityBlock(int count, bool distinctMeshes) {
  engine::ResetAllClassState();
  engine::Debug::SetConsole(false);
  GameObject* cam = GameObject::Create("Main Camera");
  cam->SetTag("MainCamera");
  int side = 1;
  while (side * side < count) ++side;
  const float extent = static_cast<float>(side) * 2.0f;
  cam->transform()->SetPosition({0, extent * 0.9f, -extent * 0.9f});
  cam->transform()->LookAt(Vector3::zero());
  cam->AddComponent<engine::Camera>()->farClipPlane = extent * 4.0f;
  GameObject* sun = GameObject::Create("Sun");
  sun->transform()->SetEulerAngles({50, 30, 0});
  sun->AddComponent<engine::Light>();
  for (int i = 0; i < count; ++i) {
    GameObject* box = GameObject::Create("Box");
    const float x = static_cast<float>(i % side) * 2.0f - extent * 0.5f;
    const float z = static_cast<float>(i / side) * 2.0f - extent * 0.5f;
    const float height = 1.0f + static_cast<float>((i * 7919) % 5);
    box->transform()->SetPosition({x, height * 0.5f, z});
    box->transform()->SetLocalScale({1.5f, height, 1.5f});
    box->AddComponent<engine::MeshFilter>()->mesh =
        distinctMeshes ? engine::Primitives::Create(engine::PrimitiveType::Cube)
                       : engine::Primitives::Shared(engine::PrimitiveType::Cube);
    auto* renderer = box->AddComponent<engine::MeshRenderer>();
    renderer->color = {0.4f + 0.1f * static_cast<float>(i % 6), 0.5f, 0.6f, 1.0f};
  }
}

void Submit(benchmark::State& state, int count, bool distinct) {
  CityBlock(count, distinct);
  engine::RenderQueue queue;
  (void)queue.CollectMain(16.0f / 9.0f);
  for (auto _ : state) {
    const engine::DrawList& list = queue.CollectMain(16.0f / 9.0f);
    benchmark::DoNotOptimize(list.batches.data());
  }
  state.counters["batches"] = static_cast<double>(queue.frame().batches.size());
  state.counters["objects"] = queue.frame().objectsDrawn;
  engine::ResetAllClassState();
}

void BM_Submit10000Instanced(benchmark::State& state) {
  Submit(state, 10'000, false);
}
BENCHMARK(BM_Submit10000Instanced)->Unit(benchmark::kMillisecond);

void BM_Submit1000Distinct(benchmark::State& state) {
  Submit(state, 1'000, true);
}
BENCHMARK(BM_Submit1000Distinct)->Unit(benchmark::kMillisecond);

// Whole frames through the renderer, finished on the GPU side (llvmpipe draws on the CPU).
void DrawFrames(benchmark::State& state, int count, bool distinct) {
  testing_support::XvfbDisplay xvfb;
  if (xvfb.display().empty()) {
    state.SkipWithError("Xvfb could not be started");
    return;
  }
  ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
  engine::WindowSettings settings;
  settings.vsync = false;
  std::string error;
  auto window = engine::Window::Open(settings, error);
  if (!window) {
    state.SkipWithError(error.c_str());
    return;
  }
  CityBlock(count, distinct);
  engine::WorldPass::Install();
  const engine::PixelSize size = window->drawableSize();
  engine::Renderer::RenderFrameNow(size.width, size.height);
  glFinish();
  for (auto _ : state) {
    engine::Renderer::RenderFrameNow(size.width, size.height);
    glFinish();
  }
  state.counters["draw_calls"] = engine::WorldPass::lastFrame().drawCalls;
  state.counters["objects"] = engine::WorldPass::lastFrame().instances;
  state.SetLabel(window->glDescription());
  engine::WorldPass::Uninstall();
  engine::ResetAllClassState();
}

void BM_Frame2000BoxesSoftware1280x720(benchmark::State& state) {
  DrawFrames(state, 2'000, false);
}
BENCHMARK(BM_Frame2000BoxesSoftware1280x720)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Frame10000InstancedSoftware1280x720(benchmark::State& state) {
  DrawFrames(state, 10'000, false);
}
BENCHMARK(BM_Frame10000InstancedSoftware1280x720)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
