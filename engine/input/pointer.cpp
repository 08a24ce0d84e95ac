/*
 * Fans each mouse event out to the observer, the input state and, for moves and button 0, the UI.
 */
#include "engine/input/pointer.hpp"

#include "engine/input/input.hpp"
#include "engine/ui/event_system.hpp"

namespace engine {
namespace {

Pointer::Observer& GetObserver() {
  static Pointer::Observer observer;
  return observer;
}

}  // namespace

void Pointer::SetObserver(Observer observer) {
  GetObserver() = std::move(observer);
}

void Pointer::Feed(const PointerEvent& event) {
  if (GetObserver()) GetObserver()(event);
  // Named so that it lives to the end of the function; the input calls below would otherwise be
  // reported as well as the whole event.
  const Input::Unobserved reported;
  // The position is set first, so a press or release is fed with the mouse already in place.
  Input::SetMousePosition(Vector3(event.position.x, event.position.y, 0.f));
  switch (event.kind) {
    case PointerEvent::Kind::Move:
      if (!event.touchEcho) EventSystem::PointerMove(event.position);
      break;
    case PointerEvent::Kind::Press:
      Input::PressMouseButton(event.button);
      if (event.button == 0 && !event.touchEcho) EventSystem::PointerDown(event.position);
      break;
    case PointerEvent::Kind::Release:
      Input::ReleaseMouseButton(event.button);
      if (event.button == 0 && !event.touchEcho) EventSystem::PointerUp(event.position);
      break;
  }
}

}  // namespace engine
