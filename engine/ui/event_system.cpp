#include "engine/ui/event_system.hpp"

#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas_renderer.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/ui_hit_filter.hpp"

namespace engine {
namespace {

struct QueuedPointer {
  bool down;
  Vector2 position;
};

struct PointerState {
  std::optional<PixelSize> screen;
  Ref<Button> pressed;
  Ref<Slider> dragging;
  std::deque<QueuedPointer> queue;
  std::vector<UiHitTarget> hits;
};

PointerState& State() {
  static PointerState state;
  return state;
}

bool Contains(const Rect& r, Vector2 p) {
  return p.x >= r.x && p.x < r.x + r.width && p.y >= r.y && p.y < r.y + r.height;
}

template <class T>
T* HandlerOf(GameObject* hit) {
  return hit == nullptr ? nullptr : hit->GetComponentInParent<T>();
}

void DragTo(Slider& slider, Vector2 position) {
  auto screen = State().screen;
  if (!screen) return;
  auto placement = CanvasRenderer::Locate(*slider.gameObject(), *screen);
  if (!placement || !(placement->rect.width > 0.f)) return;
  float t = Mathf::Clamp01((position.x - placement->rect.x) / placement->rect.width);
  slider.SetValue(slider.minValue + (slider.maxValue - slider.minValue) * t);
}

}  // namespace

void EventSystem::SetScreen(std::optional<PixelSize> screen) {
  State().screen = screen;
}

std::optional<PixelSize> EventSystem::screen() {
  return State().screen;
}

GameObject* EventSystem::Raycast(Vector2 position) {
  PointerState& s = State();
  if (!s.screen) return nullptr;
  s.hits.clear();
  CanvasRenderer::Build(*s.screen, nullptr, &s.hits);
  for (auto it = s.hits.rbegin(); it != s.hits.rend(); ++it) {
    if (!Contains(it->rect, position)) continue;
    GameObject* object = it->object.Get();
    const auto* filter = object != nullptr ? object->GetComponent<UiHitFilter>() : nullptr;
    if (filter != nullptr && !filter->AcceptsPoint(position, it->rect)) continue;
    return object;
  }
  return nullptr;
}

void EventSystem::PointerDown(Vector2 position) {
  PointerState& s = State();
  if (Button* old = s.pressed.Get()) old->pointerDown = false;
  s.pressed = {};
  s.dragging = {};
  GameObject* hit = Raycast(position);
  if (auto* button = HandlerOf<Button>(hit); button != nullptr && button->IsInteractable()) {
    button->pointerDown = true;
    s.pressed = Ref<Button>(button);
    return;
  }
  if (auto* slider = HandlerOf<Slider>(hit);
      slider != nullptr && slider->interactable && slider->isActiveAndEnabled()) {
    s.dragging = Ref<Slider>(slider);
    DragTo(*slider, position);
  }
}

void EventSystem::PointerMove(Vector2 position) {
  PointerState& s = State();
  if (Slider* slider = s.dragging.Get()) DragTo(*slider, position);
  // A press that wanders off its button shows it released, and back on pressed again.
  if (Button* button = s.pressed.Get()) {
    button->pointerDown = HandlerOf<Button>(Raycast(position)) == button;
  }
}

void EventSystem::PointerUp(Vector2 position) {
  PointerState& s = State();
  s.dragging = {};
  Button* button = s.pressed.Get();
  s.pressed = {};
  if (button == nullptr) return;
  button->pointerDown = false;
  if (HandlerOf<Button>(Raycast(position)) == button && button->IsInteractable()) {
    (void)button->Click();
  }
}

void EventSystem::QueueClick(Vector2 position) {
  State().queue.push_back({true, position});
  State().queue.push_back({false, position});
}

void EventSystem::PlayQueued() {
  PointerState& s = State();
  if (s.queue.empty()) return;
  // One event per frame: a press, then its release on the next frame.
  QueuedPointer event = s.queue.front();
  s.queue.pop_front();
  // The click step that queued it is what a recording keeps, not the pointer it plays.
  const Input::Unobserved scripted;
  Input::SetMousePosition(Vector3(event.position.x, event.position.y, 0.f));
  if (event.down) {
    Input::PressMouseButton(0);
    PointerDown(event.position);
  } else {
    Input::ReleaseMouseButton(0);
    PointerUp(event.position);
  }
}

bool EventSystem::hasQueued() {
  return !State().queue.empty();
}

void EventSystem::Reset() {
  State() = PointerState{};
}

}  // namespace engine
