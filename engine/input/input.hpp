// Input: virtual axes, buttons, keys and mouse buttons by name, and the fingers on the screen, fed
// by code (on-screen controls, the scenario runner, the window's keyboard, mouse and touch). A
// press or release becomes visible at the start of the next frame, and GetButtonDown/GetButtonUp
// hold for exactly that one frame; a finger lands and lifts the same way, so a tap shorter than a
// frame still shows for one frame.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/math.hpp"

namespace engine {

class Input {
 public:
  // Class-wide state: one value, defined in this class's source file and fresh after its
  // ResetClassState().
  struct State;
  [[nodiscard]] static State& state();

  // Axes fed by code are taken as given (clamped to [-1, 1]); GetAxis does no smoothing.
  [[nodiscard]] static float GetAxis(std::string_view name);
  [[nodiscard]] static float GetAxisRaw(std::string_view name);
  [[nodiscard]] static bool GetButton(std::string_view name);
  [[nodiscard]] static bool GetButtonDown(std::string_view name);
  [[nodiscard]] static bool GetButtonUp(std::string_view name);
  // Keys by name ("space", "escape", "a"); names are compared case-insensitively.
  [[nodiscard]] static bool GetKey(std::string_view key);
  [[nodiscard]] static bool GetKeyDown(std::string_view key);
  [[nodiscard]] static bool GetKeyUp(std::string_view key);
  // Every key that went down this frame, by name, in name order (a screen waiting for any key).
  [[nodiscard]] static std::vector<std::string> KeysDown();
  // Mouse buttons 0..2; button 0 is also the first touch.
  [[nodiscard]] static bool GetMouseButton(int button);
  [[nodiscard]] static bool GetMouseButtonDown(int button);
  [[nodiscard]] static bool GetMouseButtonUp(int button);
  // Fingers down, or 1 while only the mouse's button 0 is (a desktop's one touch).
  [[nodiscard]] static int touchCount();
  // The fingers down now, in the order they landed, each with an id that stays while it is down
  // and its position in screen pixels from the bottom-left corner.
  struct Touch {
    int fingerId = 0;
    Vector2 position;
  };
  [[nodiscard]] static const std::vector<Touch>& touches();
  // Pointer (mouse or first touch) in screen pixels from the bottom-left corner.
  [[nodiscard]] static Vector3 mousePosition();

  static void SetAxis(std::string_view name, float value);
  static void PressButton(std::string_view name);
  static void ReleaseButton(std::string_view name);
  static void PressKey(std::string_view key);
  static void ReleaseKey(std::string_view key);
  static void PressMouseButton(int button);
  static void ReleaseMouseButton(int button);
  static void SetMousePosition(Vector3 position);
  // A finger lands at `position`, or moves there while it is down; EndTouch lifts it. Each finger
  // is also a pointer of the UI's event system, which takes it at once.
  static void SetTouch(int fingerId, Vector2 position);
  static void EndTouch(int fingerId);

  // Something looks round with the mouse this frame (the game's camera while playing): the window
  // holds the mouse for it until a frame goes by without the wish (a pause, a menu).
  static void WantMouseCaptured();
  // The wish of the frame gone by, cleared for the next one.
  [[nodiscard]] static bool TakeMouseCaptureWish();

  // The player plays with a gamepad (its last stick or button) rather than the screen (a touch or
  // a mouse press since): the on-screen controls stay out of the way meanwhile.
  static void SetGamepadInUse(bool inUse);
  [[nodiscard]] static bool gamepadInUse();

  // The frame counter that decides when queued presses take effect; the frame loop's frameCount
  // by default. Tests may install their own.
  static void SetFrameSource(std::function<std::int64_t()> source);
  // Forgets every axis, button and queued event.
  static void ResetClassState();

  // What was fed through the setters above, for a session recording. The observer sees every
  // call as made (before clamping); Reset does not remove it.
  struct Event {
    enum class Kind { Axis, Button, Key, Mouse, Pointer, Touch };
    Kind kind = Kind::Axis;
    std::string name;    // axis, button or key name; "" for Mouse and Pointer
    int button = 0;      // Mouse; the finger's id for Touch
    bool down = false;   // Button, Key, Mouse; Touch: landed or moved (true), lifted (false)
    float value = 0.f;   // Axis
    Vector3 position{};  // Pointer, Touch
  };
  using Observer = std::function<void(const Event& event)>;
  static void SetObserver(Observer observer);

  // While one lives, what is fed is not reported to the observer: feeds that follow from
  // something the observer has already seen (a scripted click, a pointer press reported whole).
  class Unobserved {
   public:
    Unobserved();
    ~Unobserved();
    Unobserved(const Unobserved&) = delete;
    Unobserved& operator=(const Unobserved&) = delete;
  };
};

}  // namespace engine
