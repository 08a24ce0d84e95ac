// Frames of the window build as a player meets them: the main menu and the city of level 1 (its
// streets behind the start panel and the controls), each drawn by Mesa's software renderer under
// a private Xvfb (skipped when Xvfb or GL 3.3 is missing). Each timed iteration is one whole
// frame: the engine's step, the renderer's passes and glFinish, so the software renderer has
// drawn it before the next one starts; the warm-up frames are finished the same way before
// timing starts. Counters per frame: the main thread's CPU time in the engine's step (update_ms)
// and in the renderer's GL calls (submit_ms, which under llvmpipe includes its vertex work), draw
// calls and the vertices they send, and the world's overdraw (fragments shaded per pixel
// covered) measured in one frame after timing.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/class_state.hpp"
#include "engine/core/engine.hpp"
#include "engine/data/build_list.hpp"
#include "engine/data/scene_manager.hpp"
#include "engine/data/templates.hpp"
#include "engine/io/player_prefs.hpp"
#include "engine/platform/application.hpp"
#include "engine/platform/log.hpp"
#include "engine/platform/window.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/ui_pass.hpp"
#include "engine/render/world_pass.hpp"
#include "tests/engine/render/xvfb_display.hpp"

namespace {

namespace fs = std::filesystem;

// CPU time of the calling thread in milliseconds: the renderer's threads are not counted.
double ThreadMs() {
  timespec t{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

void BM_WindowFrame(benchmark::State& state, const char* scene, int width, int height, int warmUp) {
  testing_support::XvfbDisplay xvfb;
  if (xvfb.display().empty()) {
    state.SkipWithError("Xvfb could not be started");
    return;
  }
  engine::WindowSettings settings;
  settings.width = width;
  settings.height = height;
  settings.vsync = false;
  std::string error;
  auto window = engine::Window::Open(settings, error);
  if (!window) {
    state.SkipWithError(error.c_str());
    return;
  }
  const fs::path assets = fs::path(ROBOCITY_BINARY_DIR) / "app" / "assets";
  const fs::path data =
      fs::temp_directory_path() / ("robocity_window_bench_" + std::to_string(::getpid()));
  fs::create_directories(data);
  engine::Debug::SetConsole(false);
  engine::ResetAllClassState();
  engine::Engine::SetHeadless(false);
  engine::Application::SetPersistentDataPath(data.string());
  engine::Application::SetStreamingAssetsPath(
      (fs::path(ROBOCITY_BINARY_DIR) / "assets" / "StreamingAssets").string());
  engine::PlayerPrefs::Open(data.string());
  engine::SceneManager::SetBuildList(
      engine::BuildList::Load((assets / "build_list.json").string()));
  engine::Templates::SetFolder((assets / "templates").string());
  engine::SceneManager::LoadNow(scene);
  engine::WorldPass::Install();
  {
    engine::UiPass ui;
    // Pictures loaded from their files, panels settled, and all of it drawn.
    for (int i = 0; i < warmUp; ++i) {
      engine::Engine::Step();
      engine::Renderer::RenderFrameNow(width, height);
    }
    glFinish();
    double updateMs = 0.0, submitMs = 0.0;
    for (auto _ : state) {
      const double start = ThreadMs();
      engine::Engine::Step();
      const double stepped = ThreadMs();
      engine::Renderer::RenderFrameNow(width, height);
      const double submitted = ThreadMs();
      glFinish();
      updateMs += stepped - start;
      submitMs += submitted - stepped;
    }
    state.counters["update_ms"] = benchmark::Counter(updateMs, benchmark::Counter::kAvgIterations);
    state.counters["submit_ms"] = benchmark::Counter(submitMs, benchmark::Counter::kAvgIterations);
    state.counters["draw_calls"] = engine::Renderer::lastFrame().drawCalls;
    state.counters["vertices"] = engine::Renderer::lastFrame().vertices;
    // One more frame, measured, outside the timing.
    engine::WorldPass::MeasureOverdraw(true);
    engine::Engine::Step();
    engine::Renderer::RenderFrameNow(width, height);
    glFinish();
    state.counters["overdraw"] = engine::WorldPass::lastOverdraw(true).perPixel();
    engine::WorldPass::MeasureOverdraw(false);
  }
  engine::WorldPass::Uninstall();
  engine::ResetAllClassState();
  engine::PlayerPrefs::Close();
  fs::remove_all(data);
}

// Fixed frame counts: each run opens its own window and loads its scene, which Google
// Benchmark's search for an iteration count would repeat.
BENCHMARK_CAPTURE(BM_WindowFrame, MainMenu_1280x720, "MainMenu", 1280, 720, 180)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(300);
BENCHMARK_CAPTURE(BM_WindowFrame, City_1280x720, "Gameplay", 1280, 720, 30)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(60);
BENCHMARK_CAPTURE(BM_WindowFrame, City_640x360, "Gameplay", 640, 360, 30)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(120);

}  // namespace
