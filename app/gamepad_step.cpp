/*
 * Feeds scripted input through a virtual SDL game controller. GamepadStep checks a step's
 * argument, then works the pad through Plug, which attaches it at the first use and hands back the
 * same handle afterwards, until Unplug pulls it out. The device index and the open handle are kept
 * in function statics, so the pad outlives a single step. RegisterGamepadStep makes the action
 * known to scenarios.
 */
#include "app/gamepad_step.hpp"

#include <SDL2/SDL.h>

#include <algorithm>
#include <string>

#include "engine/scenario/scenario.hpp"

namespace app {
namespace {

// The virtual pad's device, while plugged in (-1 otherwise).
int& PluggedIndex() {
  static int index = -1;
  return index;
}

SDL_Joystick*& PluggedJoystick() {
  static SDL_Joystick* joystick = nullptr;
  return joystick;
}

// Closes the handle before detaching the device and tests each on its own, so it also serves a
// Plug that attached the pad but could not open it; a second call does nothing.
void Unplug() {
  if (PluggedJoystick() != nullptr) SDL_JoystickClose(PluggedJoystick());
  PluggedJoystick() = nullptr;
  if (PluggedIndex() >= 0) SDL_JoystickDetachVirtual(PluggedIndex());
  PluggedIndex() = -1;
}

SDL_Joystick* Plug() {
  if (PluggedJoystick() != nullptr) return PluggedJoystick();
  if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) {
    throw engine::ScenarioFailure("no gamepad without a window");
  }
  const int index = SDL_JoystickAttachVirtual(
      SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
  if (index < 0)
    throw engine::ScenarioFailure(std::string("no virtual gamepad: ") + SDL_GetError());
  // Stored before the open, since Unplug needs the index to detach the device if the open fails.
  PluggedIndex() = index;
  // The script's handle on its inputs; the game opens the pad on its own.
  PluggedJoystick() = SDL_JoystickOpen(index);
  if (PluggedJoystick() == nullptr) {
    // Copied now because the SDL calls in Unplug may replace the error text.
    const std::string error = SDL_GetError();
    Unplug();
    throw engine::ScenarioFailure("no virtual gamepad: " + error);
  }
  // Triggers at rest, as a real pad's are.
  SDL_JoystickSetVirtualAxis(PluggedJoystick(), SDL_CONTROLLER_AXIS_TRIGGERLEFT, -32768);
  SDL_JoystickSetVirtualAxis(PluggedJoystick(), SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);
  return PluggedJoystick();
}

// {"axis": "leftx"|"lefty"|"rightx"|"righty"|"lefttrigger"|"righttrigger", "value": V} (sticks
// -1..1, down and right positive as SDL has them; triggers 0..1), {"button": "a"|"b"|"x"|"y"|
// "start"|..., "down": BOOL}, {"plug": BOOL}.
void GamepadStep(const engine::ScenarioStep& step, engine::Scenario&) {
  const auto& a = step.argument;
  if (!a.is_object()) throw engine::ScenarioFailure("expected an object");
  // The first key found decides: an object with both "plug" and "axis" only plugs or unplugs.
  if (a.contains("plug")) {
    if (!a["plug"].is_boolean()) throw engine::ScenarioFailure("\"plug\" is true or false");
    a["plug"].get<bool>() ? (void)Plug() : Unplug();
    return;
  }
  if (a.contains("axis")) {
    if (!a["axis"].is_string() || !a.contains("value") || !a["value"].is_number()) {
      throw engine::ScenarioFailure("expected {\"axis\": NAME, \"value\": number}");
    }
    const std::string name = a["axis"].get<std::string>();
    const SDL_GameControllerAxis axis = SDL_GameControllerGetAxisFromString(name.c_str());
    if (axis == SDL_CONTROLLER_AXIS_INVALID) {
      throw engine::ScenarioFailure("no gamepad axis \"" + name + "\"");
    }
    float value = std::clamp(a["value"].get<float>(), -1.f, 1.f);
    // A trigger's raw reading spans the whole joystick range, at rest at its bottom.
    if (axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) {
      // Maps 0..1 to -1..1: 0.25 becomes -0.5, sent as -16383, and 0 becomes -1, sent as -32767.
      value = std::clamp(value, 0.f, 1.f) * 2.f - 1.f;
    }
    // Plug comes after the checks, so an unknown axis name or a missing value does not attach a
    // pad.
    SDL_JoystickSetVirtualAxis(Plug(), axis, static_cast<Sint16>(value * 32767.f));
    return;
  }
  if (a.contains("button")) {
    if (!a["button"].is_string()) throw engine::ScenarioFailure("\"button\" is a name");
    const std::string name = a["button"].get<std::string>();
    const SDL_GameControllerButton button = SDL_GameControllerGetButtonFromString(name.c_str());
    if (button == SDL_CONTROLLER_BUTTON_INVALID) {
      throw engine::ScenarioFailure("no gamepad button \"" + name + "\"");
    }
    // Without "down" the step is a press; a release needs a step of its own with false.
    const bool down = a.value("down", true);
    SDL_JoystickSetVirtualButton(Plug(), button, down ? SDL_PRESSED : SDL_RELEASED);
    return;
  }
  throw engine::ScenarioFailure("expected \"axis\", \"button\" or \"plug\"");
}

}  // namespace

void RegisterGamepadStep() {
  engine::Scenario::RegisterAction(
      "gamepad",
      "{\"axis\": NAME, \"value\": V} (leftx, lefty, rightx, righty: -1..1, down positive; "
      "lefttrigger, righttrigger: 0..1), {\"button\": NAME, \"down\": BOOL} (a, b, x, y, start, "
      "...) or {\"plug\": BOOL}: a virtual gamepad, plugged in at first use (in a window)",
      GamepadStep);
}

}  // namespace app
