#include "engine/ui/event_system.hpp"

#include <algorithm>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/input/input.hpp"
#include "engine/input/pointer.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas_renderer.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/ui_hit_filter.hpp"

namespace engine {
namespace {

// The input hands its pointers and fingers to the UI through these.
[[maybe_unused]] const bool kTakesPointers = [] {
  Pointer::SetUiHooks({&EventSystem::PointerDown, &EventSystem::PointerMove,
                       &EventSystem::PointerUp, &EventSystem::SetFinger, &EventSystem::EndFinger});
  return true;
}();

struct QueuedPointer {
  bool down;
  Vector2 position;
};

// One pointer's press: what it holds and where it last was.
struct Press {
  std::optional<int> finger;  // none: the mouse
  Vector2 position;
  Ref<Button> button;
  Ref<Slider> slider;
};

}  // namespace

struct EventSystem::State {
  std::optional<PixelSize> screen;
  std::vector<Press> presses;  // the pointers down now
  std::deque<QueuedPointer> queue;
  std::vector<UiHitTarget> hits;
};

EventSystem::State& EventSystem::state() {
  // Made on first use: the layers above reach the engine from their static initialisers.
  static State value;
  return value;
}

namespace {

bool Contains(const Rect& r, Vector2 p) {
  return p.x >= r.x && p.x < r.x + r.width && p.y >= r.y && p.y < r.y + r.height;
}

template <class T>
T* HandlerOf(GameObject* hit) {
  return hit == nullptr ? nullptr : hit->GetComponentInParent<T>();
}

void DragTo(Slider& slider, Vector2 position) {
  auto screen = EventSystem::state().screen;
  if (!screen) return;
  auto placement = CanvasRenderer::Locate(*slider.gameObject(), *screen);
  if (!placement || !(placement->rect.width > 0.f)) return;
  float t = Mathf::Clamp01((position.x - placement->rect.x) / placement->rect.width);
  slider.SetValue(slider.minValue + (slider.maxValue - slider.minValue) * t);
}

std::vector<Press>::iterator FindPress(std::optional<int> finger) {
  auto& presses = EventSystem::state().presses;
  return std::find_if(presses.begin(), presses.end(),
                      [&](const Press& p) { return p.finger == finger; });
}

// True when some pointer down holds the button or slider.
bool Held(const Behaviour* target) {
  return std::any_of(
      EventSystem::state().presses.begin(), EventSystem::state().presses.end(),
      [&](const Press& p) { return p.button.Get() == target || p.slider.Get() == target; });
}

// The pointer lands at `position`: it takes the button or slider under it, unless another
// pointer holds that one.
void Land(std::optional<int> finger, Vector2 position) {
  auto found = FindPress(finger);
  if (found != EventSystem::state().presses.end()) {
    // A second press without a release (a lost release): the first one ends without a click.
    if (Button* old = found->button.Get()) old->pointerDown = false;
    EventSystem::state().presses.erase(found);
  }
  Press press{finger, position, {}, {}};
  GameObject* hit = EventSystem::Raycast(position);
  if (auto* button = HandlerOf<Button>(hit); button != nullptr && button->IsInteractable()) {
    if (!Held(button)) {
      button->pointerDown = true;
      press.button = Ref<Button>(button);
    }
  } else if (auto* slider = HandlerOf<Slider>(hit); slider != nullptr && slider->interactable &&
                                                    slider->isActiveAndEnabled() && !Held(slider)) {
    press.slider = Ref<Slider>(slider);
  }
  Slider* grabbed = press.slider.Get();
  EventSystem::state().presses.push_back(std::move(press));
  if (grabbed != nullptr) DragTo(*grabbed, position);
}

void Follow(std::optional<int> finger, Vector2 position) {
  auto found = FindPress(finger);
  if (found == EventSystem::state().presses.end()) return;
  found->position = position;
  Slider* slider = found->slider.Get();
  Button* button = found->button.Get();
  // A press that wanders off its button shows it released, and back on pressed again.
  if (button != nullptr)
    button->pointerDown = HandlerOf<Button>(EventSystem::Raycast(position)) == button;
  // Last: the slider's listeners may press or release other pointers.
  if (slider != nullptr) DragTo(*slider, position);
}

void Lift(std::optional<int> finger, std::optional<Vector2> at) {
  auto found = FindPress(finger);
  if (found == EventSystem::state().presses.end()) return;
  const Vector2 position = at.value_or(found->position);
  Button* button = found->button.Get();
  // Out of the list before the click: its listeners may press or release other pointers.
  EventSystem::state().presses.erase(found);
  if (button == nullptr) return;
  button->pointerDown = false;
  if (HandlerOf<Button>(EventSystem::Raycast(position)) == button && button->IsInteractable()) {
    (void)button->Click();
  }
}

}  // namespace

void EventSystem::SetScreen(std::optional<PixelSize> screen) {
  EventSystem::state().screen = screen;
}

std::optional<PixelSize> EventSystem::screen() {
  return EventSystem::state().screen;
}

GameObject* EventSystem::Raycast(Vector2 position) {
  EventSystem::State& s = EventSystem::state();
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
  Land(std::nullopt, position);
}

void EventSystem::PointerMove(Vector2 position) {
  Follow(std::nullopt, position);
}

void EventSystem::PointerUp(Vector2 position) {
  Lift(std::nullopt, position);
}

void EventSystem::SetFinger(int fingerId, Vector2 position) {
  if (FindPress(fingerId) == EventSystem::state().presses.end()) {
    Land(fingerId, position);
  } else {
    Follow(fingerId, position);
  }
}

void EventSystem::EndFinger(int fingerId) {
  Lift(fingerId, std::nullopt);
}

void EventSystem::QueueClick(Vector2 position) {
  EventSystem::state().queue.push_back({true, position});
  EventSystem::state().queue.push_back({false, position});
}

void EventSystem::PlayQueued() {
  EventSystem::State& s = EventSystem::state();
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
  return !EventSystem::state().queue.empty();
}

void EventSystem::ResetClassState() {
  EventSystem::state() = EventSystem::State{};
}

}  // namespace engine
