// Fingers on the UI as a touch screen feeds them in play: on a canvas shaped like the game's
// controls (two sticks, eight pads, eight buttons with labels, a dozen HUD texts), five fingers
// move every frame, two of them holding buttons, so each frame makes two hit tests. Counters:
// microseconds and heap allocations per frame of fingers (the hit test's lists of canvases).
// Target: well under 0.1 ms per frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "bench/allocation_counter.hpp"
#include "engine/class_state.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/object.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"

namespace {

using engine::GameObject;
using engine::Vector2;

GameObject* Widget(GameObject* parent, Vector2 size, Vector2 position) {
  GameObject* go = GameObject::Create("Widget");
  go->transform()->SetParent(parent->transform(), false);
  auto* rt = go->AddComponent<engine::RectTransform>();
  rt->sizeDelta = size;
  rt->anchoredPosition = position;
  return go;
}

void GameControls() {
  engine::ResetAllClassState();
  GameObject* canvas = GameObject::Create("Canvas");
  canvas->AddComponent<engine::Canvas>();
  for (float x : {-480.f, 480.f}) {
    GameObject* stick = Widget(canvas, {220, 220}, {x, -220});
    stick->AddComponent<engine::Image>();
    Widget(stick, {90, 90}, {})->AddComponent<engine::Image>();
  }
  for (int i = 0; i < 8; ++i) {
    Widget(canvas, {90, 90}, {300.f + 100.f * static_cast<float>(i % 3), -90.f + 60.f * (i / 3)})
        ->AddComponent<engine::Image>();
  }
  for (int i = 0; i < 8; ++i) {
    GameObject* button = Widget(canvas, {90, 90}, {-500.f + 110.f * i, 200});
    button->AddComponent<engine::Image>();
    button->AddComponent<engine::Button>();
    Widget(button, {90, 90}, {})->AddComponent<engine::Text>()->text = "Btn";
  }
  for (int i = 0; i < 12; ++i) {
    Widget(canvas, {160, 30}, {-600.f + 100.f * i, 320})->AddComponent<engine::Text>()->text =
        "Score 0";
  }
}

void BM_FiveFingersMovingTwoOnButtons(benchmark::State& state) {
  GameControls();
  engine::EventSystem::SetScreen(engine::PixelSize{1280, 720});
  // Canvas (0, 0) is the screen's centre (640, 360); the buttons sit at y 560.
  const Vector2 spots[] = {{160, 140}, {1120, 140}, {1040, 270}, {140, 560}, {250, 560}};
  for (int i = 0; i < 5; ++i) engine::Input::SetTouch(1 + i, spots[i]);
  int held = 0;
  for (const engine::Button* button : engine::Object::FindObjectsOfType<engine::Button>()) {
    held += button->pointerDown ? 1 : 0;
  }
  if (held != 2) state.SkipWithError("the fingers do not hold two buttons");
  long frames = 0;
  const long before = benchsupport::Allocations();
  for (auto _ : state) {
    // Small circles: the button fingers stay on their buttons.
    const float a = static_cast<float>(frames % 60) * 0.1f;
    const Vector2 wobble{20 * std::cos(a), 20 * std::sin(a)};
    for (int i = 0; i < 5; ++i) engine::Input::SetTouch(1 + i, spots[i] + wobble);
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(benchsupport::Allocations() - before) / static_cast<double>(frames);
  state.counters["us_per_frame"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 1e-6,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  for (int i = 0; i < 5; ++i) engine::Input::EndTouch(1 + i);
  engine::ResetAllClassState();
}
BENCHMARK(BM_FiveFingersMovingTwoOnButtons)->Unit(benchmark::kMicrosecond);

}  // namespace
