// Frame time of the main menu in the window build: the whole frame (the engine's step, the world
// and UI passes, the frame read back so the software renderer has finished it) drawn by Mesa's
// software renderer at 1280x720 under a private Xvfb (skipped when Xvfb or GL 3.3 is missing).
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <unistd.h>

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

void BM_MainMenuFrameSoftware1280x720(benchmark::State& state) {
  testing_support::XvfbDisplay xvfb;
  if (xvfb.display().empty()) {
    state.SkipWithError("Xvfb could not be started");
    return;
  }
  engine::WindowSettings settings;
  settings.vsync = false;
  std::string error;
  auto window = engine::Window::Open(settings, error);
  if (!window) {
    state.SkipWithError(error.c_str());
    return;
  }
  const fs::path assets = fs::path(ROBOCITY_BINARY_DIR) / "app" / "assets";
  const fs::path data =
      fs::temp_directory_path() / ("robocity_menu_bench_" + std::to_string(::getpid()));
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
  engine::SceneManager::LoadNow("MainMenu");
  engine::WorldPass::Install();
  {
    engine::UiPass ui;
    // Pictures loaded from their files, panels settled.
    for (int i = 0; i < 180; ++i) {
      engine::Engine::Step();
      engine::Renderer::RenderFrameNow(1280, 720);
    }
    for (auto _ : state) {
      engine::Engine::Step();
      engine::Renderer::RenderFrameNow(1280, 720);
      glFinish();
    }
    state.counters["draw_calls"] = engine::Renderer::lastFrame().drawCalls;
  }
  engine::WorldPass::Uninstall();
  engine::ResetAllClassState();
  engine::PlayerPrefs::Close();
  fs::remove_all(data);
}
BENCHMARK(BM_MainMenuFrameSoftware1280x720)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
