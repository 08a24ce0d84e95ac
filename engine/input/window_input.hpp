// WindowInput: the window's keyboard, mouse, touch and gamepads (GamepadInput) into the engine's
// input. Keys become key
// names by their place on the keyboard ("left", "a", "space", "left ctrl": scancodes, so WASD
// is WASD on any layout; a key tapped within one frame holds for that frame), F11 and Alt+Enter
// toggle fullscreen, and through the player's KeyBindings named axes and buttons (a key held
// adds to an axis or holds a button); the mouse drives mouse button 0, the pointer position and the
// UI's event system. Every finger of a touch screen is a touch of its own (small ids from 1, in the
// order fingers land), which is what the on-screen sticks and buttons read and a pointer of the UI.
// SDL also reports the first finger as the mouse: that echo still drives mouse button 0 and the
// pointer position, but not the UI, which has the finger itself. Mouse motion feeds "Mouse
// X"/"Mouse Y" for one frame at a time, scaled by MouseLook; the echo's does not, or a thumb on the
// move stick would turn the camera. The wheel's notches feed "Mouse ScrollWheel" the same way (up
// positive). Losing the focus is the application pausing (Engine::ApplicationPause(true), the
// game's time scale held at 0); getting it back resumes both.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/input/gamepad_input.hpp"
#include "engine/math/math.hpp"
#include "engine/platform/window.hpp"

namespace engine {

class WindowInput {
 public:
  static constexpr float kMouseAxisPerPixel = 0.1f;

  explicit WindowInput(Window& window);
  ~WindowInput();
  WindowInput(const WindowInput&) = delete;
  WindowInput& operator=(const WindowInput&) = delete;

  // Called before each frame: mouse motion since the last frame becomes the mouse axes.
  void BeginFrame();

 private:
  void OnEvent(const SDL_Event& event);
  void SetKey(const std::string& key, bool down);
  void Press(const std::string& key);
  void Release(const std::string& key);
  void Apply(const std::string& key, bool down);
  void LoseFocus();
  void GainFocus();
  void SetFinger(std::int64_t finger, float x, float y, bool down);
  Vector2 ToScreen(int x, int y) const;

  Window& window_;
  GamepadInput gamepad_;
  int listener_ = 0;
  std::vector<std::string> held_;
  std::vector<std::string> pressedThisFrame_;  // since the last BeginFrame
  std::vector<std::string> tappedKeys_;        // let go in the frame they went down in
  std::vector<std::string> releaseDue_;        // let go at the next BeginFrame
  // SDL's finger ids (large, per device) and the touch ids handed to the engine for them.
  std::vector<std::pair<std::int64_t, int>> fingers_;
  float mouseDx_ = 0.f;
  float mouseDy_ = 0.f;
  float wheel_ = 0.f;
  bool unfocused_ = false;
  bool touchSeen_ = false;
  float frozeTimeScale_ = 1.f;
};

}  // namespace engine
