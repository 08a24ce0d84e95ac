// GamepadInput: game controllers (SDL's game controller API, so any pad SDL knows has the same
// named sticks and buttons) into the engine's input. The left stick feeds "Horizontal" and
// "Vertical" (walk, steer), the right stick the look axes "Mouse X" and "Mouse Y" (the camera),
// the right trigger holds "Gas", "GroundPunch" and "Fire" (the car's gas, the robot's punch or gun,
// the dragon's fire), the left trigger "Brake"; A jumps ("Jump", the car's handbrake), B kicks,
// X punches, Y transforms, the shoulders sprint and pick up, the pad's up and down climb and dive,
// and Start is the Escape key (the game's pause, a panel's way back). The player's GamepadLayout
// may swap the sticks or the triggers. Pads may come and go while
// the game runs: one plugged in is opened, one pulled out lets go of all it held. While a pad is
// in use Input::gamepadInUse() holds (the on-screen controls hide); a touch or a mouse press
// clears it (WindowInput).
#pragma once

#include <SDL2/SDL.h>

#include <string_view>
#include <vector>

#include "engine/math/math.hpp"

namespace engine {

// A pad button that holds one or more of the input's named buttons, or presses a key.
struct GamepadBinding {
  SDL_GameControllerButton button;
  std::vector<std::string_view> buttons;
  std::string_view key;  // "" when none
};

class GamepadInput {
 public:
  // Stick travel below this counts as the stick at rest.
  static constexpr float kDeadZone = 0.2f;
  // A trigger pulled further than this holds its buttons.
  static constexpr float kTriggerPull = 0.5f;

  GamepadInput();
  ~GamepadInput();
  GamepadInput(const GamepadInput&) = delete;
  GamepadInput& operator=(const GamepadInput&) = delete;

  // Plug-in, pull-out, button, stick and trigger events.
  void OnEvent(const SDL_Event& event);
  // Called before each frame: the left stick's axes, when they moved.
  void BeginFrame();
  // The right stick's look this frame, added to the mouse's.
  [[nodiscard]] Vector2 look() const { return look_; }
  [[nodiscard]] int connected() const { return static_cast<int>(pads_.size()); }

  [[nodiscard]] static const std::vector<GamepadBinding>& Bindings();

 private:
  struct Pad {
    SDL_GameController* controller = nullptr;
    SDL_JoystickID id = -1;
    float axes[SDL_CONTROLLER_AXIS_MAX] = {};
    std::vector<SDL_GameControllerButton> held;
  };
  void Open(int deviceIndex);
  void Close(SDL_JoystickID id);
  Pad* Find(SDL_JoystickID id);
  void SetButton(Pad& pad, SDL_GameControllerButton button, bool down);
  void SetTrigger(Pad& pad, SDL_GameControllerAxis axis, float value);
  void Hold(std::string_view name, bool down);
  void Used();

  bool initialised_ = false;
  std::vector<Pad> pads_;
  // How many pad controls hold each named button or key now.
  std::vector<std::pair<std::string, int>> holding_;
  Vector2 move_;
  Vector2 look_;
  bool moved_ = false;
  bool sticksSwapped_ = false;
};

}  // namespace engine
