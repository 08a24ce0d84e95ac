/*
 * Passes each pointer event first to the observer, then to Input, and last to the UI through a
 * table of function pointers that may be null. Observer and hooks are process-wide and stay until
 * set again.
 */
#include "engine/input/pointer.hpp"

#include "engine/input/input.hpp"

namespace engine {
namespace {

constinit UiPointerHooks uiPointerHooks;

Pointer::Observer& GetObserver() {
  static Pointer::Observer observer;
  return observer;
}

}  // namespace

void Pointer::SetObserver(Observer observer) {
  GetObserver() = std::move(observer);
}

void Pointer::SetUiHooks(const UiPointerHooks& hooks) {
  uiPointerHooks = hooks;
}

const UiPointerHooks& Pointer::uiHooks() {
  return uiPointerHooks;
}

void Pointer::Feed(const PointerEvent& event) {
  if (GetObserver()) GetObserver()(event);
  // Lives to the end of Feed, so it covers the position and button calls below.
  const Input::Unobserved reported;
  const UiPointerHooks& ui = uiPointerHooks;
  // The position goes in before the button, so a press is already at its own place.
  Input::SetMousePosition(Vector3(event.position.x, event.position.y, 0.f));
  switch (event.kind) {
    case PointerEvent::Kind::Move:
      if (!event.touchEcho && ui.pointerMove != nullptr) ui.pointerMove(event.position);
      break;
    case PointerEvent::Kind::Press:
      Input::PressMouseButton(event.button);
      if (event.button == 0 && !event.touchEcho && ui.pointerDown != nullptr) {
        ui.pointerDown(event.position);
      }
      break;
    case PointerEvent::Kind::Release:
      Input::ReleaseMouseButton(event.button);
      if (event.button == 0 && !event.touchEcho && ui.pointerUp != nullptr) {
        ui.pointerUp(event.position);
      }
      break;
  }
}

}  // namespace engine
