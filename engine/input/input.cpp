/*
 * Stores what is fed by name and shows it to readers frame by frame. Feeding functions tell the
 * observer first, then queue presses and releases stamped with the current frame. Readers go
 * through Sync, which on its first call in a new frame moves each control on by at most one queued
 * step. Axes and the mouse position skip the queue and change at once. A modal object hides
 * controls, axes and touches from readers without erasing them.
 */
#include "engine/input/input.hpp"

#include <algorithm>
#include <cctype>
#include <deque>
#include <map>
#include <utility>

#include "engine/core/time.hpp"
#include "engine/input/modal.hpp"
#include "engine/input/pointer.hpp"

namespace engine {
namespace {

// held lasts from press to release, while down and up mark only the frame in which held changed.
struct Control {
  bool held = false;
  bool down = false;
  bool up = false;
  // Press (true) or release (false), with the frame in which it was fed.
  std::deque<std::pair<bool, std::int64_t>> pending;
};

// A finger lands and lifts like a button is pressed and released; its position is current.
struct Finger {
  int id = 0;
  Vector2 position;
  bool down = false;
  std::deque<std::pair<bool, std::int64_t>> pending;

  // The state the finger will have once its queue is used up, which decides whether a new landing
  // or lift needs queueing.
  [[nodiscard]] bool latest() const { return pending.empty() ? down : pending.back().first; }
};

}  // namespace

struct Input::State {
  // The transparent comparison lets GetAxisRaw search with a string_view without building a
  // string.
  std::map<std::string, float, std::less<>> axes;
  std::map<std::string, Control, std::less<>> controls;
  std::vector<Finger> fingers;         // in the order they landed
  // Rebuilt by Sync; SetTouch also moves the positions in it between rebuilds.
  std::vector<Input::Touch> touching;  // the fingers down this frame
  std::function<std::int64_t()> frameSource;
  Vector3 mousePosition;
  std::int64_t syncedFrame = -1;
  bool mouseCaptureWanted = false;
  bool gamepadInUse = false;
};

Input::State& Input::state() {
  // Made on first use: the layers above reach the engine from their static initialisers.
  static State value;
  return value;
}

namespace {

std::int64_t CurrentFrame() {
  Input::State& state = Input::state();
  return state.frameSource ? state.frameSource() : Time::frameCount();
}

// Brings every control up to the current frame: Down/Up of the previous frame end, and each
// control takes at most one queued transition fed before this frame, so a press and release fed
// together show as Down in one frame and Up in the next.
void Sync() {
  Input::State& state = Input::state();
  std::int64_t frame = CurrentFrame();
  // One pass a frame: a second would clear down and up before later readers of the same frame saw
  // them.
  if (frame == state.syncedFrame) return;
  state.syncedFrame = frame;
  for (auto& [name, control] : state.controls) {
    control.down = false;
    control.up = false;
    // A press and a release both fed in frame 10 wait through it; frame 11 takes the press and
    // shows Down, frame 12 takes the release and shows Up.
    if (control.pending.empty() || control.pending.front().second >= frame) continue;
    bool press = control.pending.front().first;
    control.pending.pop_front();
    // A press of something already held, such as a key repeat, uses up its step without a second
    // Down.
    if (press == control.held) continue;
    control.held = press;
    (press ? control.down : control.up) = true;
  }
  for (Finger& finger : state.fingers) {
    if (finger.pending.empty() || finger.pending.front().second >= frame) continue;
    finger.down = finger.pending.front().first;
    finger.pending.pop_front();
  }
  // A finger is forgotten once it is up with nothing queued; one whose landing still waits stays
  // in the list.
  std::erase_if(state.fingers, [](const Finger& f) { return !f.down && f.pending.empty(); });
  state.touching.clear();
  for (const Finger& finger : state.fingers) {
    if (finger.down) state.touching.push_back({finger.id, finger.position});
  }
}

// The pointer leads into the fingers list, so adding a finger or a Sync that drops one can end its
// use.
Finger* FindFinger(int id) {
  for (Finger& finger : Input::state().fingers) {
    if (finger.id == id) return &finger;
  }
  return nullptr;
}

// The kind letter keeps the button "a" ("b:a") and the key "a" ("k:a") apart in one map.
std::string Key(char kind, std::string_view name) {
  std::string key(1, kind);
  key += ':';
  key += name;
  return key;
}

std::string KeyName(std::string_view key) {
  std::string name = Key('k', key);
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return name;
}

std::string MouseName(int button) {
  return Key('m', std::to_string(button));
}

// While a modal object is up the game's controls read as idle; what was fed stays queued.
const Control* Find(const std::string& name) {
  // Comes before the modal check, so queued steps are still taken while reads give nothing: a key
  // let go under a modal is not found held after it closes.
  Sync();
  if (Modal::Active()) return nullptr;
  auto& controls = Input::state().controls;
  auto it = controls.find(name);
  return it == controls.end() ? nullptr : &it->second;
}

void Feed(const std::string& name, bool press) {
  Sync();
  // The first feed of a name creates its control; reading an unknown name creates nothing and
  // gives false.
  Input::state().controls[name].pending.emplace_back(press, CurrentFrame());
}

bool Held(const std::string& name) {
  const Control* control = Find(name);
  return control != nullptr && control->held;
}

bool Down(const std::string& name) {
  const Control* control = Find(name);
  return control != nullptr && control->down;
}

bool Up(const std::string& name) {
  const Control* control = Find(name);
  return control != nullptr && control->up;
}

}  // namespace

float Input::GetAxis(std::string_view name) {
  return GetAxisRaw(name);
}

float Input::GetAxisRaw(std::string_view name) {
  // Only the reading is zero; the stored value returns when the modal goes, unless it was set anew
  // meanwhile.
  if (Modal::Active()) return 0.0f;
  auto& axes = Input::state().axes;
  auto it = axes.find(name);
  return it == axes.end() ? 0.0f : it->second;
}

bool Input::GetButton(std::string_view name) {
  return Held(Key('b', name));
}
bool Input::GetButtonDown(std::string_view name) {
  return Down(Key('b', name));
}
bool Input::GetButtonUp(std::string_view name) {
  return Up(Key('b', name));
}
bool Input::GetKey(std::string_view key) {
  return Held(KeyName(key));
}
bool Input::GetKeyDown(std::string_view key) {
  return Down(KeyName(key));
}
bool Input::GetKeyUp(std::string_view key) {
  return Up(KeyName(key));
}
std::vector<std::string> Input::KeysDown() {
  std::vector<std::string> keys;
  Sync();
  if (Modal::Active()) return keys;
  for (const auto& [name, control] : state().controls) {
    // The map is sorted by name, which gives the promised order, and substr(2) takes off the "k:".
    if (control.down && name.starts_with("k:")) keys.push_back(name.substr(2));
  }
  return keys;
}
bool Input::GetMouseButton(int button) {
  return Held(MouseName(button));
}
bool Input::GetMouseButtonDown(int button) {
  return Down(MouseName(button));
}
bool Input::GetMouseButtonUp(int button) {
  return Up(MouseName(button));
}
int Input::touchCount() {
  const int fingers = static_cast<int>(touches().size());
  return fingers > 0 ? fingers : (GetMouseButton(0) ? 1 : 0);
}
const std::vector<Input::Touch>& Input::touches() {
  // The function returns a reference, so the modal case needs an empty list that outlives the
  // call.
  static const std::vector<Touch> none;
  Sync();
  return Modal::Active() ? none : Input::state().touching;
}
Vector3 Input::mousePosition() {
  return Input::state().mousePosition;
}
namespace {
// Kept outside State, which is why ResetClassState leaves the observer in place.
Input::Observer& GetObserver() {
  static Input::Observer observer;
  return observer;
}
// A count rather than a flag, so Unobserved objects can nest: with two alive, the end of the inner
// one leaves 1 and the observer stays silent.
int unobserved = 0;
void Notify(Input::Event::Kind kind, std::string_view name, bool down, int button = 0,
            float value = 0.f, Vector3 position = {}) {
  if (!GetObserver() || unobserved > 0) return;
  Input::Event event;
  event.kind = kind;
  event.name = std::string(name);
  event.down = down;
  event.button = button;
  event.value = value;
  event.position = position;
  GetObserver()(event);
}
}  // namespace

void Input::SetObserver(Observer observer) {
  GetObserver() = std::move(observer);
}

Input::Unobserved::Unobserved() {
  ++unobserved;
}

Input::Unobserved::~Unobserved() {
  --unobserved;
}

void Input::SetMousePosition(Vector3 position) {
  Notify(Event::Kind::Pointer, "", false, 0, 0.f, position);
  Input::state().mousePosition = position;
}

void Input::SetTouch(int fingerId, Vector2 position) {
  Notify(Event::Kind::Touch, "", true, fingerId, 0.f, Vector3(position.x, position.y, 0.f));
  Sync();
  Finger* finger = FindFinger(fingerId);
  if (finger == nullptr) {
    // A new finger starts as not down, so the check of latest() below queues its landing.
    finger = &Input::state().fingers.emplace_back();
    finger->id = fingerId;
  }
  finger->position = position;
  // Shown this frame already: the move counts at once, as the mouse's does.
  for (Input::Touch& shown : Input::state().touching) {
    if (shown.fingerId == fingerId) shown.position = position;
  }
  // A finger already down only moves. One that lifted and landed again within a frame gets a
  // second landing queued behind the lift.
  if (!finger->latest()) finger->pending.emplace_back(true, CurrentFrame());
  // Every finger is a pointer of the UI too, pressing at once as the mouse does.
  if (const auto setFinger = Pointer::uiHooks().setFinger) setFinger(fingerId, position);
}

void Input::EndTouch(int fingerId) {
  Notify(Event::Kind::Touch, "", false, fingerId);
  Sync();
  Finger* finger = FindFinger(fingerId);
  // An unknown finger or a second lift queues nothing, though the UI's hook is still called.
  if (finger != nullptr && finger->latest()) finger->pending.emplace_back(false, CurrentFrame());
  if (const auto endFinger = Pointer::uiHooks().endFinger) endFinger(fingerId);
}

void Input::SetAxis(std::string_view name, float value) {
  Notify(Event::Kind::Axis, name, false, 0, value);
  // Clamped after the observer was told, so it sees 1.5 where readers get 1.
  Input::state().axes[std::string(name)] = std::clamp(value, -1.0f, 1.0f);
}

void Input::PressButton(std::string_view name) {
  Notify(Event::Kind::Button, name, true);
  Feed(Key('b', name), true);
}
void Input::ReleaseButton(std::string_view name) {
  Notify(Event::Kind::Button, name, false);
  Feed(Key('b', name), false);
}
void Input::PressKey(std::string_view key) {
  Notify(Event::Kind::Key, key, true);
  Feed(KeyName(key), true);
}
void Input::ReleaseKey(std::string_view key) {
  Notify(Event::Kind::Key, key, false);
  Feed(KeyName(key), false);
}
void Input::PressMouseButton(int button) {
  Notify(Event::Kind::Mouse, "", true, button);
  Feed(MouseName(button), true);
}
void Input::ReleaseMouseButton(int button) {
  Notify(Event::Kind::Mouse, "", false, button);
  Feed(MouseName(button), false);
}

void Input::SetFrameSource(std::function<std::int64_t()> source) {
  Input::state().frameSource = std::move(source);
  // The new source may return the number last synced; forgetting that number makes the next read
  // sync anyway.
  Input::state().syncedFrame = -1;
}

void Input::WantMouseCaptured() {
  state().mouseCaptureWanted = true;
}

bool Input::TakeMouseCaptureWish() {
  // Reading clears the wish, so a second call in the same frame gives false unless it was made
  // again.
  return std::exchange(state().mouseCaptureWanted, false);
}

void Input::SetGamepadInUse(bool inUse) {
  state().gamepadInUse = inUse;
}

bool Input::gamepadInUse() {
  return state().gamepadInUse;
}

// The new State takes over the frame source before it replaces the old one. Its syncedFrame is -1
// again, so the next read syncs afresh.
void Input::ResetClassState() {
  // The frame source is how the run counts frames, not input: it stays.
  Input::state() = Input::State{.frameSource = std::move(Input::state().frameSource)};
}

}  // namespace engine
