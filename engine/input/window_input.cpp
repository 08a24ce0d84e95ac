#include "engine/input/window_input.hpp"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cctype>
#include <utility>

#include "engine/core/engine.hpp"
#include "engine/core/time.hpp"
#include "engine/input/input.hpp"
#include "engine/input/key_bindings.hpp"
#include "engine/input/mouse_look.hpp"
#include "engine/input/pointer.hpp"

namespace engine {
namespace {

// Keys are named by where they sit (the scancode, as on a US keyboard), so W, A, S and D are
// the same four keys on any layout.
std::string KeyName(SDL_Scancode code) {
  std::string name = SDL_GetScancodeName(code);
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return name;
}

// The order differs from SDL's own numbering, where middle comes before right. Extra buttons give
// -1, which OnEvent skips.
int MouseButtonIndex(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT:
      return 0;
    case SDL_BUTTON_RIGHT:
      return 1;
    case SDL_BUTTON_MIDDLE:
      return 2;
    default:
      return -1;
  }
}

}  // namespace

WindowInput::WindowInput(Window& window) : window_(window) {
  // The listener captures this object's address, so it has to be removed before the object goes
  // away. The destructor does that through the stored id, which means the window must outlive this
  // object.
  listener_ = window_.AddEventListener([this](const SDL_Event& event) { OnEvent(event); });
}

WindowInput::~WindowInput() {
  window_.RemoveEventListener(listener_);
}

void WindowInput::BeginFrame() {
  // A key let go in the same frame it went down stays down for that one frame, so a tap shorter
  // than a frame still moves the axis it is bound to; it is let go now.
  for (const std::string& key : std::exchange(releaseDue_, {})) Release(key);
  releaseDue_ = std::exchange(tappedKeys_, {});
  pressedThisFrame_.clear();
  // The mouse is held for looking round while the game asks for it (playing), free otherwise.
  // A touch screen's players steer with their fingers: the mouse is never held there.
  window_.CaptureMouse(Input::TakeMouseCaptureWish() && !unfocused_ && !touchSeen_);
  gamepad_.BeginFrame();
  // A pad's right stick looks round as the on-screen right stick does, on top of the mouse.
  const Vector2 look =
      MouseLook::Axes(mouseDx_ * kMouseAxisPerPixel, mouseDy_ * kMouseAxisPerPixel);
  Input::SetAxis("Mouse X", look.x + gamepad_.look().x);
  Input::SetAxis("Mouse Y", look.y + gamepad_.look().y);
  Input::SetAxis("Mouse ScrollWheel", wheel_);
  mouseDx_ = mouseDy_ = wheel_ = 0.f;
}

// In an 800x600 window with a 1600x1200 drawable both scales are 2, so the point (100, 50) becomes
// (200, 1200 - 100) = (200, 1100).
Vector2 WindowInput::ToScreen(int x, int y) const {
  // Window coordinates (top-left origin, points) to back-buffer pixels from the bottom-left.
  int w = 0;
  int h = 0;
  SDL_GetWindowSize(window_.native(), &w, &h);
  PixelSize drawable = window_.drawableSize();
  // A window that reports zero width or height gets scale 1 instead of a division by zero.
  float sx = w > 0 ? static_cast<float>(drawable.width) / static_cast<float>(w) : 1.f;
  float sy = h > 0 ? static_cast<float>(drawable.height) / static_cast<float>(h) : 1.f;
  return {static_cast<float>(x) * sx,
          static_cast<float>(drawable.height) - static_cast<float>(y) * sy};
}

// A window in the background is a phone's app in the background: the application pause goes to
// every component (the session-time analytics among them) and the game stands still until the
// window is back in front.
void WindowInput::LoseFocus() {
  if (unfocused_) return;
  unfocused_ = true;
  frozeTimeScale_ = Time::timeScale();
  Time::SetTimeScale(0.0f);
  Engine::ApplicationPause(true);
}

void WindowInput::GainFocus() {
  if (!unfocused_) return;
  unfocused_ = false;
  // Unless the game itself changed the time scale meanwhile (an ad closed), it runs on as before.
  if (Time::timeScale() == 0.0f) Time::SetTimeScale(frozeTimeScale_);
  Engine::ApplicationPause(false);
}

void WindowInput::SetKey(const std::string& key, bool down) {
  auto listed = [](std::vector<std::string>& keys, const std::string& k) {
    return std::find(keys.begin(), keys.end(), k) != keys.end();
  };
  if (down) {
    // Down again before its late release: it simply stays down.
    std::erase(tappedKeys_, key);
    std::erase(releaseDue_, key);
    if (!listed(pressedThisFrame_, key)) pressedThisFrame_.push_back(key);
  } else if (listed(pressedThisFrame_, key)) {
    if (!listed(tappedKeys_, key)) tappedKeys_.push_back(key);
    return;
  }
  if (down) {
    Press(key);
  } else {
    Release(key);
  }
}

void WindowInput::Press(const std::string& key) {
  Apply(key, true);
}

void WindowInput::Release(const std::string& key) {
  Apply(key, false);
}

void WindowInput::Apply(const std::string& key, bool down) {
  auto it = std::find(held_.begin(), held_.end(), key);
  if (down == (it != held_.end())) return;  // key repeat
  if (down) {
    held_.push_back(key);
    Input::PressKey(key);
  } else {
    held_.erase(it);
    Input::ReleaseKey(key);
  }
  // Axes are the sum of the held keys bound to them; buttons are held while any key is.
  const auto heldKeys = [this](const KeyAction& action) {
    return std::count_if(action.keys.begin(), action.keys.end(), [this](const std::string& k) {
      return std::find(held_.begin(), held_.end(), k) != held_.end();
    });
  };
  for (const KeyAction& binding : KeyBindings::Actions()) {
    if (std::find(binding.keys.begin(), binding.keys.end(), key) == binding.keys.end()) continue;
    if (!binding.axis.empty()) {
      float value = 0.f;
      for (const KeyAction& other : KeyBindings::Actions()) {
        if (other.axis == binding.axis && heldKeys(other) > 0) value += other.value;
      }
      Input::SetAxis(binding.axis, std::clamp(value, -1.f, 1.f));
    } else {
      long holding = 0;
      for (const KeyAction& other : KeyBindings::Actions()) {
        if (other.button == binding.button) holding += heldKeys(other);
      }
      if (down && holding == 1) Input::PressButton(binding.button);
      if (!down && holding == 0) Input::ReleaseButton(binding.button);
    }
  }
}

void WindowInput::SetFinger(std::int64_t finger, float x, float y, bool down) {
  auto it = std::find_if(fingers_.begin(), fingers_.end(),
                         [finger](const auto& f) { return f.first == finger; });
  if (!down) {
    // The finger may have been ended by a focus loss before its own release arrived.
    if (it == fingers_.end()) return;
    Input::EndTouch(it->second);
    fingers_.erase(it);
    return;
  }
  if (it == fingers_.end()) {
    // The lowest id no finger down holds, so ids stay small and a lifted one is reused.
    int id = 1;
    // With ids 1 and 3 taken, the search stops at 2.
    while (std::any_of(fingers_.begin(), fingers_.end(),
                       [id](const auto& f) { return f.second == id; })) {
      ++id;
    }
    it = fingers_.insert(fingers_.end(), {finger, id});
  }
  // Finger positions are fractions of the window, from its top-left corner.
  PixelSize drawable = window_.drawableSize();
  Input::SetTouch(it->second,
                  {std::clamp(x, 0.f, 1.f) * static_cast<float>(drawable.width),
                   (1.f - std::clamp(y, 0.f, 1.f)) * static_cast<float>(drawable.height)});
}

void WindowInput::OnEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      // Touches the system makes up from the mouse: the mouse is already the mouse.
      if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
      touchSeen_ = true;
      if (event.type == SDL_FINGERDOWN) Input::SetGamepadInUse(false);
      SetFinger(event.tfinger.fingerId, event.tfinger.x, event.tfinger.y,
                event.type != SDL_FINGERUP);
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const bool down = event.type == SDL_KEYDOWN;
      const SDL_Scancode code = event.key.keysym.scancode;
      // F11 or Alt+Enter: fullscreen and back, once per press.
      if (down && event.key.repeat == 0 &&
          (code == SDL_SCANCODE_F11 ||
           ((code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER) &&
            (event.key.keysym.mod & KMOD_ALT) != 0))) {
        window_.ToggleFullscreen();
        break;
      }
      SetKey(KeyName(code), down);
      break;
    }
    case SDL_MOUSEMOTION: {
      // The first finger's echo is no mouse look: that finger works a stick of its own.
      if (event.motion.which != SDL_TOUCH_MOUSEID) {
        mouseDx_ += static_cast<float>(event.motion.xrel);
        mouseDy_ -= static_cast<float>(event.motion.yrel);
      }
      Pointer::Feed({PointerEvent::Kind::Move, 0, ToScreen(event.motion.x, event.motion.y),
                     event.motion.which == SDL_TOUCH_MOUSEID});
      break;
    }
    case SDL_MOUSEWHEEL:
      // One frame's notches, up positive (the way the wheel turns away from the player).
      wheel_ += static_cast<float>(event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y
                                                                                   : event.wheel.y);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      int index = MouseButtonIndex(event.button.button);
      if (index < 0) break;
      // A press on the screen brings the on-screen controls back after a gamepad.
      if (event.type == SDL_MOUSEBUTTONDOWN) Input::SetGamepadInUse(false);
      const auto kind = event.type == SDL_MOUSEBUTTONDOWN ? PointerEvent::Kind::Press
                                                          : PointerEvent::Kind::Release;
      // The first finger's echo moves the input's mouse; the finger itself presses the UI.
      Pointer::Feed({kind, index, ToScreen(event.button.x, event.button.y),
                     event.button.which == SDL_TOUCH_MOUSEID});
      break;
    }
    case SDL_WINDOWEVENT:
      // Keys let go while the window was in the background would otherwise stay held.
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        std::vector<std::string> held = held_;
        for (const std::string& key : held) Release(key);
        tappedKeys_.clear();
        releaseDue_.clear();
        pressedThisFrame_.clear();
        for (const auto& [finger, id] : fingers_) Input::EndTouch(id);
        fingers_.clear();
        LoseFocus();
      } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
        GainFocus();
      }
      break;
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
    case SDL_CONTROLLERAXISMOTION:
      gamepad_.OnEvent(event);
      break;
    default:
      break;
  }
}

}  // namespace engine
