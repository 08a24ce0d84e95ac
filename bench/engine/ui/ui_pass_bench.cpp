// The UI pass for a 500-widget canvas: building the frame's draw list on the CPU (layout, text,
// batching), and the whole pass with its GL submission drawn by Mesa's software renderer at
// 1280x720 under a private Xvfb (skipped when Xvfb or GL 3.3 is missing). Counters: draw calls
// and quads per frame. Target: under 0.5 ms of CPU in at most 10 draw calls.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <memory>
#include <string>

#include "engine/class_state.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/platform/window.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/ui_pass.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/canvas_renderer.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/text.hpp"
#include "tests/engine/render/xvfb_display.hpp"

namespace {

using engine::GameObject;

GameObject* Widget(GameObject* parent, const std::string& name, engine::Vector2 size,
                   engine::Vector2 position) {
  GameObject* go = GameObject::Create(name);
  go->transform()->SetParent(parent->transform(), false);
  auto* rt = go->AddComponent<engine::RectTransform>();
  rt->sizeDelta = size;
  rt->anchoredPosition = position;
  return go;
}

// 500 widgets as a busy menu has them: 200 tiles, 150 labels, 50 buttons (an image and a label
// each) and 50 icons from one sprite sheet.
void MenuOf500Widgets() {
  engine::ResetAllClassState();
  GameObject* canvas = GameObject::Create("Canvas");
  canvas->AddComponent<engine::Canvas>();
  auto sheet = std::make_shared<engine::Texture2D>(256, 256);
  auto icon = engine::Sprite::Create(sheet, {0, 0, 64, 64}, {0.5f, 0.5f});
  auto at = [](int i) {
    return engine::Vector2{static_cast<float>(i % 20) * 60.f - 600.f,
                           static_cast<float>(i / 20) * 28.f - 340.f};
  };
  int n = 0;
  for (int i = 0; i < 200; ++i, ++n) {
    auto* image = Widget(canvas, "Tile", {56, 24}, at(n))->AddComponent<engine::Image>();
    image->color = engine::Color(0.2f, 0.4f, 0.6f, 0.8f);
  }
  for (int i = 0; i < 150; ++i, ++n) {
    auto* label = Widget(canvas, "Label", {56, 24}, at(n))->AddComponent<engine::Text>();
    label->text = "Lv " + std::to_string(i);
    label->color = engine::Color::white();
  }
  for (int i = 0; i < 50; ++i, ++n) {
    GameObject* button = Widget(canvas, "Button", {56, 24}, at(n));
    button->AddComponent<engine::Image>();
    button->AddComponent<engine::Button>();
    auto* label = Widget(button, "Text", {56, 24}, {})->AddComponent<engine::Text>();
    label->text = "Play";
  }
  for (int i = 0; i < 50; ++i, ++n) {
    Widget(canvas, "Icon", {24, 24}, at(n))->AddComponent<engine::Image>()->sprite = icon;
  }
}

void BM_UiPassBuild500Widgets(benchmark::State& state) {
  MenuOf500Widgets();
  engine::UiDrawList list;
  engine::CanvasRenderer::Build({1280, 720}, &list, nullptr);  // glyphs rendered once
  for (auto _ : state) {
    list.Clear();
    engine::CanvasRenderer::Build({1280, 720}, &list, nullptr);
    benchmark::DoNotOptimize(list.vertices().data());
  }
  state.counters["draw_calls"] = static_cast<double>(list.commands().size());
  state.counters["quads"] = static_cast<double>(list.quadCount());
  engine::ResetAllClassState();
}
BENCHMARK(BM_UiPassBuild500Widgets)->Unit(benchmark::kMicrosecond);

void BM_UiPassDrawn500WidgetsSoftware1280x720(benchmark::State& state) {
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
  MenuOf500Widgets();
  engine::UiPass pass;
  engine::Renderer::RenderFrameNow(1280, 720);
  for (auto _ : state) {
    engine::Renderer::RenderFrameNow(1280, 720);
    glFinish();
  }
  state.counters["draw_calls"] = engine::Renderer::lastFrame().drawCalls;
  engine::ResetAllClassState();
}
BENCHMARK(BM_UiPassDrawn500WidgetsSoftware1280x720)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
