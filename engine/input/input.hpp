// Input: virtual axes, buttons, keys and mouse buttons by name, fed by code (on-screen controls,
// the scenario runner, later the window's keyboard and touch). A press or release becomes visible
// at the start of the next frame, and GetButtonDown/GetButtonUp hold for exactly that one frame.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/math/math.hpp"

namespace engine {

class Input {
 public:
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
  // Mouse buttons 0..2; button 0 is also the first touch.
  [[nodiscard]] static bool GetMouseButton(int button);
  [[nodiscard]] static bool GetMouseButtonDown(int button);
  [[nodiscard]] static bool GetMouseButtonUp(int button);
  [[nodiscard]] static int touchCount();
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

  // The frame counter that decides when queued presses take effect; the frame loop's frameCount
  // by default. Tests may install their own.
  static void SetFrameSource(std::function<std::int64_t()> source);
  // Forgets every axis, button and queued event.
  static void Reset();

  // What was fed through the setters above, for a session recording. The observer sees every
  // call as made (before clamping); Reset does not remove it.
  struct Event {
    enum class Kind { Axis, Button, Key, Mouse, Pointer };
    Kind kind = Kind::Axis;
    std::string name;    // axis, button or key name; "" for Mouse and Pointer
    int button = 0;      // Mouse
    bool down = false;   // Button, Key, Mouse
    float value = 0.f;   // Axis
    Vector3 position{};  // Pointer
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
