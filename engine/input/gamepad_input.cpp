/*
 * Turns SDL controller events into the engine's named buttons, keys and axes. OnEvent updates the
 * pad an event belongs to: buttons and triggers go on through SetButton and SetTrigger to Hold,
 * which counts holders across all pads and feeds Input on the first press and the last release.
 * Stick motion is only stored there; BeginFrame later picks the furthest pushed stick and writes
 * the look and the move axes. Events therefore have to be handed over before BeginFrame for their
 * stick values to count in that frame.
 */
#include "engine/input/gamepad_input.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/input/gamepad_layout.hpp"
#include "engine/input/input.hpp"
#include "engine/platform/log.hpp"

namespace engine {
namespace {

constexpr std::string_view kKeyPrefix = "key:";

// A stick's reading from SDL's -32768..32767, the dead zone taken out and the rest stretched
// back to the full range, so a stick just past rest is a slow walk, not a jump.
float StickValue(Sint16 raw) {
  // The negative end reaches one step further than 32767, so -32768 would come out just below -1
  // without the clamp.
  const float value = std::clamp(static_cast<float>(raw) / 32767.f, -1.f, 1.f);
  const float travel = std::fabs(value);
  if (travel < GamepadInput::kDeadZone) return 0.f;
  // With a dead zone of 0.2, a travel of 0.6 becomes (0.6 - 0.2) / 0.8 = 0.5, and copysign gives
  // it back its direction. The dead zone works on one axis at a time, so a stick pushed mostly
  // sideways reads exactly zero on the other axis.
  return std::copysign((travel - GamepadInput::kDeadZone) / (1.f - GamepadInput::kDeadZone), value);
}

// The names are views, not copies, so they must point at text that outlives the table, as string
// literals do.
struct TriggerBinding {
  SDL_GameControllerAxis axis;
  std::vector<std::string_view> buttons;
};

// The axis is the one left after the player's swap is applied in OnEvent, so this table describes
// the unswapped layout only.
const std::vector<TriggerBinding>& Triggers() {
  static const std::vector<TriggerBinding> triggers = {
      {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, {"Gas", "GroundPunch", "Fire"}},
      {SDL_CONTROLLER_AXIS_TRIGGERLEFT, {"Brake"}},
  };
  return triggers;
}

}  // namespace

// Button names reach Input with their case unchanged, so "kick" must be spelled here exactly as
// its readers spell it. Key names, such as "escape", are lower-cased by Input.
const std::vector<GamepadBinding>& GamepadInput::Bindings() {
  static const std::vector<GamepadBinding> bindings = {
      {SDL_CONTROLLER_BUTTON_A, {"Jump"}, ""},
      {SDL_CONTROLLER_BUTTON_B, {"kick"}, ""},
      {SDL_CONTROLLER_BUTTON_X, {"GroundPunch"}, ""},
      {SDL_CONTROLLER_BUTTON_Y, {"Transform"}, ""},
      {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, {"Sprint"}, ""},
      {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, {"Pick"}, ""},
      {SDL_CONTROLLER_BUTTON_LEFTSTICK, {"Crouch"}, ""},
      {SDL_CONTROLLER_BUTTON_DPAD_UP, {"Up"}, ""},
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, {"Down"}, ""},
      {SDL_CONTROLLER_BUTTON_START, {"Cancel"}, "escape"},
  };
  return bindings;
}

GamepadInput::GamepadInput() {
  // Pads already plugged in are announced as plug-ins at the next poll.
  initialised_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  // A failed start is not fatal: the object lives on with no pads.
  if (!initialised_) Debug::Log(std::string("Gamepad: none (") + SDL_GetError() + ")");
}

GamepadInput::~GamepadInput() {
  // The controllers are closed while their subsystem still runs. SDL counts subsystem starts, so
  // only a start that succeeded is paired with a quit.
  for (Pad& pad : pads_) SDL_GameControllerClose(pad.controller);
  if (initialised_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// The pointer leads into pads_, so it is good only until a pad is added or removed.
GamepadInput::Pad* GamepadInput::Find(SDL_JoystickID id) {
  auto it = std::find_if(pads_.begin(), pads_.end(), [id](const Pad& p) { return p.id == id; });
  return it == pads_.end() ? nullptr : &*it;
}

void GamepadInput::Open(int deviceIndex) {
  SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
  if (controller == nullptr) return;
  // The device index serves only for opening; later events name the pad by this instance id.
  const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
  if (Find(id) != nullptr) {  // announced twice (plugged in while the subsystem started)
    // SDL counts the opens of one device, so this close gives back the second open and leaves the
    // first pad's handle working.
    SDL_GameControllerClose(controller);
    return;
  }
  Pad pad;
  pad.controller = controller;
  pad.id = id;
  pads_.push_back(std::move(pad));
  const char* name = SDL_GameControllerName(controller);
  Debug::Log(std::string("Gamepad: connected ") + (name != nullptr ? name : "gamepad"));
}

void GamepadInput::Close(SDL_JoystickID id) {
  Pad* pad = Find(id);
  if (pad == nullptr) return;
  // Whatever it held is let go, and its sticks go back to rest.
  for (SDL_GameControllerButton button : std::vector(pad->held)) SetButton(*pad, button, false);
  // This has to run before the axes are cleared: SetTrigger compares with the stored value, and a
  // trigger already at zero would never let go of its buttons.
  for (const TriggerBinding& trigger : Triggers()) SetTrigger(*pad, trigger.axis, 0.f);
  std::fill(std::begin(pad->axes), std::end(pad->axes), 0.f);
  // Makes the next BeginFrame work out the move again, or the last push of the lost stick would
  // stay in the axes.
  moved_ = true;
  SDL_GameControllerClose(pad->controller);
  // Erasing ends the life of what pad points to, so its handle is closed first.
  std::erase_if(pads_, [id](const Pad& p) { return p.id == id; });
  Debug::Log("Gamepad: disconnected");
  if (pads_.empty()) Input::SetGamepadInUse(false);
}

void GamepadInput::Used() {
  Input::SetGamepadInUse(true);
}

// Counts the controls that hold a name. With "GroundPunch" held by both X and the right trigger,
// the count goes 0, 1, 2 and only the first step presses; letting go of one gives 1 and feeds
// nothing, and the second gives 0 and releases.
void GamepadInput::Hold(std::string_view name, bool down) {
  auto it = std::find_if(holding_.begin(), holding_.end(),
                         [name](const auto& h) { return h.first == name; });
  if (it == holding_.end()) it = holding_.insert(holding_.end(), {std::string(name), 0});
  const int before = it->second;
  it->second = std::max(0, before + (down ? 1 : -1));
  if ((before == 0) == (it->second == 0)) return;  // another pad control holds it too
  const bool isKey = name.starts_with(kKeyPrefix);
  // "key:escape" is counted under its full name, apart from any button called "escape", and fed to
  // Input as the key "escape".
  const std::string_view bare = isKey ? name.substr(kKeyPrefix.size()) : name;
  if (isKey) {
    down ? Input::PressKey(bare) : Input::ReleaseKey(bare);
  } else {
    down ? Input::PressButton(bare) : Input::ReleaseButton(bare);
  }
}

void GamepadInput::SetButton(Pad& pad, SDL_GameControllerButton button, bool down) {
  const bool held = std::find(pad.held.begin(), pad.held.end(), button) != pad.held.end();
  // A repeated press or a release of something not held stops here; otherwise it would upset the
  // counts in Hold.
  if (held == down) return;
  if (down) {
    pad.held.push_back(button);
  } else {
    std::erase(pad.held, button);
  }
  for (const GamepadBinding& binding : Bindings()) {
    if (binding.button != button) continue;
    for (std::string_view name : binding.buttons) Hold(name, down);
    if (!binding.key.empty()) Hold(std::string(kKeyPrefix) + std::string(binding.key), down);
  }
}

void GamepadInput::SetTrigger(Pad& pad, SDL_GameControllerAxis axis, float value) {
  // The old value is read before it is overwritten, as only a crossing of the threshold matters:
  // 0.3 to 0.6 presses, 0.6 to 0.9 does nothing, and a return to exactly 0.5 releases.
  const bool wasPulled = pad.axes[axis] > kTriggerPull;
  pad.axes[axis] = value;
  const bool pulled = value > kTriggerPull;
  if (pulled == wasPulled) return;
  for (const TriggerBinding& trigger : Triggers()) {
    if (trigger.axis != axis) continue;
    for (std::string_view name : trigger.buttons) Hold(name, pulled);
  }
}

void GamepadInput::OnEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
      // For this event `which` is a device index; in the other events handled here it is the
      // instance id.
      Open(event.cdevice.which);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      Close(event.cdevice.which);
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      Pad* pad = Find(event.cbutton.which);
      if (pad == nullptr) break;
      const bool down = event.type == SDL_CONTROLLERBUTTONDOWN;
      if (down) Used();
      SetButton(*pad, static_cast<SDL_GameControllerButton>(event.cbutton.button), down);
      break;
    }
    case SDL_CONTROLLERAXISMOTION: {
      Pad* pad = Find(event.caxis.which);
      // The axis number indexes pad->axes, so one beyond the array is dropped.
      if (pad == nullptr || event.caxis.axis >= SDL_CONTROLLER_AXIS_MAX) break;
      const auto axis = static_cast<SDL_GameControllerAxis>(event.caxis.axis);
      if (axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) {
        const float value = std::clamp(static_cast<float>(event.caxis.value) / 32767.f, 0.f, 1.f);
        if (value > kTriggerPull) Used();
        // The player's layout may have the triggers the other way round.
        const bool swapped = GamepadLayout::current().triggersSwapped;
        const auto other = axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT
                               ? SDL_CONTROLLER_AXIS_TRIGGERRIGHT
                               : SDL_CONTROLLER_AXIS_TRIGGERLEFT;
        SetTrigger(*pad, swapped ? other : axis, value);
      } else {
        const float value = StickValue(event.caxis.value);
        // A stick drifting inside the dead zone reads zero and does not claim the gamepad as in
        // use.
        if (value != 0.f) Used();
        // Sticks are stored under their physical axis, and the swap waits for BeginFrame; triggers
        // are swapped before they are stored.
        pad->axes[axis] = value;
        moved_ = true;
      }
      break;
    }
    default:
      break;
  }
}

void GamepadInput::BeginFrame() {
  // Of several pads, the one pushed furthest steers and looks.
  auto furthest = [this](SDL_GameControllerAxis x, SDL_GameControllerAxis y) {
    Vector2 best;
    for (const Pad& pad : pads_) {
      const Vector2 v(pad.axes[x], -pad.axes[y]);  // SDL's sticks are down-positive
      // Squared lengths are enough to compare, and on a tie the earlier pad keeps its place.
      if (v.x * v.x + v.y * v.y > best.x * best.x + best.y * best.y) best = v;
    }
    return best;
  };
  // The player's layout may have the sticks the other way round (the right one moves).
  const bool swapped = GamepadLayout::current().sticksSwapped;
  const Vector2 left = furthest(SDL_CONTROLLER_AXIS_LEFTX, SDL_CONTROLLER_AXIS_LEFTY);
  const Vector2 right = furthest(SDL_CONTROLLER_AXIS_RIGHTX, SDL_CONTROLLER_AXIS_RIGHTY);
  // Set on every call, before the early returns, because a stick held still sends no events yet
  // must keep turning the view.
  look_ = swapped ? left : right;
  // A changed layout counts as movement, so a stick already held takes up its new role at once.
  moved_ = moved_ || swapped != sticksSwapped_;
  sticksSwapped_ = swapped;
  if (!moved_) return;
  moved_ = false;
  // The move axes are written only when a stick moves, so the keys' own values stand while the
  // pads' sticks are at rest.
  const Vector2 move = swapped ? right : left;
  // Motion of the look stick also sets moved_; this check keeps it from writing the move axes over
  // the keys' values.
  if (move.x == move_.x && move.y == move_.y) return;
  move_ = move;
  Input::SetAxis("Horizontal", move.x);
  Input::SetAxis("Vertical", move.y);
}

}  // namespace engine
