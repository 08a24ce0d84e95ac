// The window's keyboard and mouse into the engine's input, under a private Xvfb: keys through the
// binding table become named axes and buttons, the mouse drives the pointer and the UI, and every
// finger of a touch screen is a touch and a pointer of the UI of its own.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/class_state.hpp"
#include "engine/core/behaviour.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/time.hpp"
#include "engine/input/gamepad_layout.hpp"
#include "engine/input/input.hpp"
#include "engine/input/key_bindings.hpp"
#include "engine/input/mouse_look.hpp"
#include "engine/input/window_input.hpp"
#include "engine/platform/window.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "tests/engine/render/xvfb_display.hpp"

namespace {

class WindowInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ResetAllClassState();
    ASSERT_FALSE(xvfb.display().empty()) << "Xvfb could not be started";
    std::string error;
    window = engine::Window::Open({}, error);
    ASSERT_TRUE(window) << error;
    input = std::make_unique<engine::WindowInput>(*window);
  }
  void TearDown() override {
    input.reset();
    window.reset();
    engine::ResetAllClassState();
  }

  // A key by its US keyboard's place; `sym` says what the layout in use prints on it.
  void Key(SDL_Keycode key, bool down, SDL_Keycode sym = 0, Uint16 mod = 0) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.keysym.sym = sym != 0 ? sym : key;
    event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    event.key.keysym.mod = mod;
    SDL_PushEvent(&event);
  }
  static void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event event{};
    event.type = type;
    event.tfinger.fingerId = id;
    event.tfinger.x = x;
    event.tfinger.y = y;
    SDL_PushEvent(&event);
  }
  // A mouse button event at window point (x, y); `which` says whose: SDL_TOUCH_MOUSEID for the
  // touch screen's echo of its first finger.
  static void MouseButton(bool down, int x, int y, Uint32 which) {
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.which = which;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.x = x;
    event.button.y = y;
    SDL_PushEvent(&event);
  }
  // Events reach the input at the next frame start, as in the window build.
  void Frame() {
    window->PollEvents();
    input->BeginFrame();
    engine::Engine::Step();
  }

  testing_support::XvfbDisplay xvfb;
  std::unique_ptr<engine::Window> window;
  std::unique_ptr<engine::WindowInput> input;
};

TEST_F(WindowInputTest, KeysFeedTheNamedAxesAndButtonsOfTheTable) {
  struct Row {
    SDL_Keycode key;
    const char* axis;
    float value;
  };
  const Row axes[] = {{SDLK_LEFT, "Horizontal", -1.f},
                      {SDLK_d, "Horizontal", 1.f},
                      {SDLK_UP, "Vertical", 1.f},
                      {SDLK_s, "Vertical", -1.f}};
  for (const Row& row : axes) {
    SCOPED_TRACE(SDL_GetKeyName(row.key));
    Key(row.key, true);
    Frame();
    EXPECT_EQ(engine::Input::GetAxisRaw(row.axis), row.value);
    Key(row.key, false);
    Frame();
    EXPECT_EQ(engine::Input::GetAxisRaw(row.axis), 0.f);
  }
  // Two keys on one axis cancel out; releasing one leaves the other's value.
  Key(SDLK_LEFT, true);
  Key(SDLK_RIGHT, true);
  Frame();
  EXPECT_EQ(engine::Input::GetAxisRaw("Horizontal"), 0.f);
  Key(SDLK_LEFT, false);
  Frame();
  EXPECT_EQ(engine::Input::GetAxisRaw("Horizontal"), 1.f);

  Key(SDLK_SPACE, true);
  Frame();
  EXPECT_TRUE(engine::Input::GetButtonDown("Jump"));
  EXPECT_TRUE(engine::Input::GetKey("space"));
  Key(SDLK_SPACE, false);
  Frame();
  EXPECT_FALSE(engine::Input::GetButton("Jump"));
  // Both keys of "Fire": the button holds until the last one is let go.
  Key(SDLK_LCTRL, true);
  Key(SDLK_f, true);
  Frame();
  Key(SDLK_LCTRL, false);
  Frame();
  EXPECT_TRUE(engine::Input::GetButton("Fire"));
  Key(SDLK_f, false);
  Frame();
  EXPECT_FALSE(engine::Input::GetButton("Fire"));
}

TEST_F(WindowInputTest, ARoundKeyPlaysItsNewActionAndTheOldKeyNoLonger) {
  ASSERT_TRUE(engine::KeyBindings::Bind("Jump", "j"));
  ASSERT_TRUE(engine::KeyBindings::Bind("Move left", "q"));
  Key(SDLK_SPACE, true);
  Frame();
  EXPECT_FALSE(engine::Input::GetButton("Jump"));
  Key(SDLK_SPACE, false);
  Key(SDLK_j, true);
  Key(SDLK_q, true);
  Frame();
  EXPECT_TRUE(engine::Input::GetButtonDown("Jump"));
  EXPECT_EQ(engine::Input::GetAxisRaw("Horizontal"), -1.f);
  // The second key of the action stays as shipped.
  Key(SDLK_q, false);
  Key(SDLK_LEFT, true);
  Frame();
  EXPECT_EQ(engine::Input::GetAxisRaw("Horizontal"), -1.f);
  // A key shared by two actions (a conflict) plays both.
  ASSERT_TRUE(engine::KeyBindings::Bind("Kick", "j"));
  Key(SDLK_j, false);
  Frame();
  Key(SDLK_j, true);
  Frame();
  EXPECT_TRUE(engine::Input::GetButtonDown("Jump"));
  EXPECT_TRUE(engine::Input::GetButtonDown("kick"));
}

TEST_F(WindowInputTest, KeysGoByTheirPlaceAndATapWithinAFrameHoldsForThatFrame) {
  // On a French keyboard the key in W's place prints Z: it is still "forward".
  Key(SDLK_w, true, SDLK_z);
  Frame();
  EXPECT_EQ(engine::Input::GetAxisRaw("Vertical"), 1.f);
  EXPECT_TRUE(engine::Input::GetKey("w"));
  Key(SDLK_w, false, SDLK_z);
  Frame();
  EXPECT_EQ(engine::Input::GetAxisRaw("Vertical"), 0.f);

  // Down and up between two frames: the axis holds for the one frame, then lets go.
  Key(SDLK_d, true);
  Key(SDLK_d, false);
  Frame();
  EXPECT_EQ(engine::Input::GetAxisRaw("Horizontal"), 1.f);
  EXPECT_TRUE(engine::Input::GetKeyDown("d"));
  Frame();
  EXPECT_EQ(engine::Input::GetAxisRaw("Horizontal"), 0.f);
  EXPECT_TRUE(engine::Input::GetKeyUp("d"));
  // Tapped, then held again before its late release: it stays down.
  Key(SDLK_a, true);
  Key(SDLK_a, false);
  Frame();
  Key(SDLK_a, true);
  Frame();
  Frame();
  EXPECT_EQ(engine::Input::GetAxisRaw("Horizontal"), -1.f);
  Key(SDLK_a, false);
  Frame();
  Frame();
  EXPECT_EQ(engine::Input::GetAxisRaw("Horizontal"), 0.f);
}

// Counts the application's pause and resume notifications, as the session-time analytics do.
class PauseCounter : public engine::Behaviour {
 public:
  void OnApplicationPause(bool paused) override { (paused ? pauses : resumes) += 1; }
  int pauses = 0;
  int resumes = 0;
};

TEST_F(WindowInputTest, LosingTheFocusPausesTheApplicationAndHoldsTheGameStillUntilItIsBack) {
  auto* counter = engine::GameObject::Create("Counter")->AddComponent<PauseCounter>();
  Frame();
  auto focus = [&](Uint8 what) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    SDL_PushEvent(&event);
    Frame();
  };
  Key(SDLK_w, true);
  Frame();
  focus(SDL_WINDOWEVENT_FOCUS_LOST);
  EXPECT_EQ(counter->pauses, 1);
  EXPECT_EQ(engine::Time::timeScale(), 0.f);
  EXPECT_EQ(engine::Input::GetAxisRaw("Vertical"), 0.f);  // the held key is let go
  focus(SDL_WINDOWEVENT_FOCUS_LOST);                      // no second pause
  EXPECT_EQ(counter->pauses, 1);
  focus(SDL_WINDOWEVENT_FOCUS_GAINED);
  EXPECT_EQ(counter->resumes, 1);
  EXPECT_EQ(engine::Time::timeScale(), 1.f);
  // A game that froze itself meanwhile (a paused level) stays frozen.
  engine::Time::SetTimeScale(0.f);
  focus(SDL_WINDOWEVENT_FOCUS_LOST);
  focus(SDL_WINDOWEVENT_FOCUS_GAINED);
  EXPECT_EQ(engine::Time::timeScale(), 0.f);
  EXPECT_EQ(counter->resumes, 2);
}

TEST_F(WindowInputTest, TheMouseIsHeldOnlyWhileTheGameAsksForItAndF11TogglesFullscreen) {
  engine::Input::WantMouseCaptured();
  Frame();
  EXPECT_TRUE(window->mouseCaptured());
  Frame();  // a frame without the wish (a pause, a menu)
  EXPECT_FALSE(window->mouseCaptured());

  const bool before = window->fullscreen();
  Key(SDLK_F11, true);
  Key(SDLK_F11, false);
  Frame();
  EXPECT_NE(window->fullscreen(), before);
  Key(SDLK_RETURN, true, 0, KMOD_LALT);
  Key(SDLK_RETURN, false, 0, KMOD_LALT);
  Frame();
  EXPECT_EQ(window->fullscreen(), before);
  EXPECT_FALSE(engine::Input::GetButtonDown("Submit"));  // Alt+Enter is no Submit
}

TEST_F(WindowInputTest, TheMouseIsButtonZeroAtPixelsFromTheBottomLeft) {
  // The X server's own pointer events of the new window come first.
  SDL_Delay(50);
  Frame();
  SDL_Event event{};
  event.type = SDL_MOUSEBUTTONDOWN;
  event.button.button = SDL_BUTTON_LEFT;
  event.button.x = 100;
  event.button.y = 20;
  SDL_PushEvent(&event);
  Frame();
  EXPECT_TRUE(engine::Input::GetMouseButtonDown(0));
  engine::Vector3 at = engine::Input::mousePosition();
  EXPECT_EQ(at.x, 100.f);
  EXPECT_EQ(at.y, static_cast<float>(window->drawableSize().height - 20));
}

TEST_F(WindowInputTest, EveryFingerIsATouchAtPixelsFromTheBottomLeftWithASmallId) {
  const auto finger = &WindowInputTest::Finger;
  const engine::PixelSize size = window->drawableSize();
  const float w = static_cast<float>(size.width);
  const float h = static_cast<float>(size.height);
  finger(SDL_FINGERDOWN, 9001, 0.25f, 0.75f);
  finger(SDL_FINGERDOWN, 9002, 0.9f, 0.1f);
  Frame();
  const auto& touches = engine::Input::touches();
  ASSERT_EQ(touches.size(), 2u);
  EXPECT_EQ(touches[0].fingerId, 1);
  EXPECT_EQ(touches[0].position, engine::Vector2(0.25f * w, 0.25f * h));
  EXPECT_EQ(touches[1].fingerId, 2);
  EXPECT_EQ(touches[1].position, engine::Vector2(0.9f * w, 0.9f * h));

  // The first finger lifts, the second moves; a new finger takes the free id 1.
  finger(SDL_FINGERUP, 9001, 0.25f, 0.75f);
  finger(SDL_FINGERMOTION, 9002, 0.5f, 0.5f);
  Frame();
  ASSERT_EQ(engine::Input::touches().size(), 1u);
  EXPECT_EQ(engine::Input::touches()[0].position, engine::Vector2(0.5f * w, 0.5f * h));
  finger(SDL_FINGERDOWN, 9003, 0.f, 1.f);
  Frame();
  ASSERT_EQ(engine::Input::touches().size(), 2u);
  EXPECT_EQ(engine::Input::touches()[1].fingerId, 1);
  EXPECT_EQ(engine::Input::touches()[1].position, engine::Vector2(0.f, 0.f));

  // Fingers still down when the window loses focus are lifted.
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  SDL_PushEvent(&focus);
  Frame();
  EXPECT_TRUE(engine::Input::touches().empty());
}

// On a touch screen SDL sends the first finger twice, as the mouse (which = SDL_TOUCH_MOUSEID)
// and then as the finger. Each finger presses the UI on its own; the echo only moves the mouse.
TEST_F(WindowInputTest, EveryFingerPressesTheUiAndTheFirstFingersMouseEchoAddsNoClick) {
  SDL_Delay(50);  // the X server's own pointer events of the new window first
  Frame();
  engine::EventSystem::SetScreen(window->drawableSize());
  // A button over the right half of the window.
  engine::GameObject* canvas = engine::GameObject::Create("Canvas");
  canvas->AddComponent<engine::Canvas>();
  engine::GameObject* ok = engine::GameObject::Create("Ok");
  ok->transform()->SetParent(canvas->transform(), false);
  auto* rect = ok->AddComponent<engine::RectTransform>();
  rect->anchorMin = {0.5f, 0.f};
  rect->anchorMax = {1.f, 1.f};
  rect->sizeDelta = {0.f, 0.f};
  ok->AddComponent<engine::Image>();
  int clicks = 0;
  ok->AddComponent<engine::Button>()->onClick.AddListener([&] { ++clicks; });
  int w = 0;
  int h = 0;
  SDL_GetWindowSize(window->native(), &w, &h);
  const int left = w / 4;
  const int right = w * 3 / 4;

  // The first finger (and its echo) holds the left half, as a stick; a second finger taps the
  // button and clicks it.
  MouseButton(true, left, h / 2, SDL_TOUCH_MOUSEID);
  Finger(SDL_FINGERDOWN, 501, 0.25f, 0.5f);
  Finger(SDL_FINGERDOWN, 502, 0.75f, 0.5f);
  Frame();
  EXPECT_TRUE(engine::Input::GetMouseButton(0)) << "the echo still drives mouse button 0";
  Finger(SDL_FINGERUP, 502, 0.75f, 0.5f);
  Frame();
  EXPECT_EQ(clicks, 1);
  MouseButton(false, left, h / 2, SDL_TOUCH_MOUSEID);
  Finger(SDL_FINGERUP, 501, 0.25f, 0.5f);
  Frame();
  EXPECT_EQ(clicks, 1);

  // The first finger on the button, with its echo: one click.
  MouseButton(true, right, h / 2, SDL_TOUCH_MOUSEID);
  Finger(SDL_FINGERDOWN, 503, 0.75f, 0.5f);
  Frame();
  EXPECT_TRUE(engine::Input::GetMouseButtonDown(0));
  EXPECT_EQ(engine::Input::mousePosition().x, static_cast<float>(right) *
                                                  static_cast<float>(window->drawableSize().width) /
                                                  static_cast<float>(w));
  MouseButton(false, right, h / 2, SDL_TOUCH_MOUSEID);
  Finger(SDL_FINGERUP, 503, 0.75f, 0.5f);
  Frame();
  EXPECT_EQ(clicks, 2);
  EXPECT_TRUE(engine::Input::GetMouseButtonUp(0));

  // The echo alone presses nothing on the UI, but is still mouse button 0.
  MouseButton(true, right, h / 2, SDL_TOUCH_MOUSEID);
  Frame();
  EXPECT_TRUE(engine::Input::GetMouseButtonDown(0));
  MouseButton(false, right, h / 2, SDL_TOUCH_MOUSEID);
  Frame();
  EXPECT_EQ(clicks, 2);

  // A desktop's mouse is a pointer of the UI as before.
  MouseButton(true, right, h / 2, 0);
  MouseButton(false, right, h / 2, 0);
  Frame();
  EXPECT_EQ(clicks, 3);
}

TEST_F(WindowInputTest, MouseMotionTurnsTheLookAxesAndTheFirstFingersEchoDoesNot) {
  SDL_Delay(50);  // the X server's own pointer events of the new window first
  Frame();
  Frame();
  auto motion = [](Uint32 which, int dx, int dy) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.which = which;
    event.motion.x = 200 + dx;
    event.motion.y = 200 + dy;
    event.motion.xrel = dx;
    event.motion.yrel = dy;
    SDL_PushEvent(&event);
  };
  motion(0, 6, -4);
  Frame();
  EXPECT_FLOAT_EQ(engine::Input::GetAxisRaw("Mouse X"),
                  6 * engine::WindowInput::kMouseAxisPerPixel);
  EXPECT_FLOAT_EQ(engine::Input::GetAxisRaw("Mouse Y"),
                  4 * engine::WindowInput::kMouseAxisPerPixel);
  // The player's sensitivity scales both axes; inverted, the mouse moved up looks down.
  engine::MouseLook::Set(2.0f, true);
  motion(0, 3, -2);
  Frame();
  EXPECT_FLOAT_EQ(engine::Input::GetAxisRaw("Mouse X"),
                  6 * engine::WindowInput::kMouseAxisPerPixel);
  EXPECT_FLOAT_EQ(engine::Input::GetAxisRaw("Mouse Y"),
                  -4 * engine::WindowInput::kMouseAxisPerPixel);
  engine::MouseLook::Set(1.0f, false);
  // A thumb dragging on the move stick: its echo moves the pointer, not the camera.
  motion(SDL_TOUCH_MOUSEID, 30, -20);  // pointer at (230, 180)
  Frame();
  EXPECT_EQ(engine::Input::GetAxisRaw("Mouse X"), 0.f);
  EXPECT_EQ(engine::Input::GetAxisRaw("Mouse Y"), 0.f);
  EXPECT_EQ(engine::Input::mousePosition().x,
            230.f * static_cast<float>(window->drawableSize().width) / static_cast<float>([&] {
              int w = 0;
              SDL_GetWindowSize(window->native(), &w, nullptr);
              return w;
            }()));
}

}  // namespace

// A pad SDL takes for a real one: plugged in, worked and pulled out as the test says.
class VirtualPad {
 public:
  VirtualPad() {
    index_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                       SDL_CONTROLLER_BUTTON_MAX, 0);
    if (index_ >= 0) joystick_ = SDL_JoystickOpen(index_);
    if (joystick_ == nullptr) return;
    Axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0.f);  // at rest, as a real pad's are
    Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.f);
  }
  ~VirtualPad() { Unplug(); }
  VirtualPad(const VirtualPad&) = delete;
  VirtualPad& operator=(const VirtualPad&) = delete;
  [[nodiscard]] bool plugged() const { return joystick_ != nullptr; }
  // Sticks -1..1, triggers 0..1; the pad's raw triggers span the whole joystick range.
  void Axis(SDL_GameControllerAxis axis, float value) {
    const bool trigger =
        axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
    SDL_JoystickSetVirtualAxis(
        joystick_, axis, static_cast<Sint16>((trigger ? value * 2.f - 1.f : value) * 32767.f));
  }
  void Button(SDL_GameControllerButton button, bool down) {
    SDL_JoystickSetVirtualButton(joystick_, button, down ? SDL_PRESSED : SDL_RELEASED);
  }
  void Unplug() {
    if (joystick_ != nullptr) SDL_JoystickClose(joystick_);
    if (index_ >= 0) SDL_JoystickDetachVirtual(index_);
    joystick_ = nullptr;
    index_ = -1;
  }

 private:
  int index_ = -1;
  SDL_Joystick* joystick_ = nullptr;
};

TEST_F(WindowInputTest, APadsSticksTriggersAndButtonsFeedTheGamesControls) {
  VirtualPad pad;
  ASSERT_TRUE(pad.plugged()) << SDL_GetError();
  Frame();
  // The left stick walks and steers (up is forward), the right stick looks; a stick just off
  // rest is no move at all.
  pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 1.f);
  pad.Axis(SDL_CONTROLLER_AXIS_LEFTY, -1.f);
  pad.Axis(SDL_CONTROLLER_AXIS_RIGHTX, 0.1f);
  pad.Axis(SDL_CONTROLLER_AXIS_RIGHTY, 1.f);
  Frame();
  EXPECT_FLOAT_EQ(engine::Input::GetAxisRaw("Horizontal"), 1.f);
  EXPECT_FLOAT_EQ(engine::Input::GetAxisRaw("Vertical"), 1.f);
  EXPECT_EQ(engine::Input::GetAxisRaw("Mouse X"), 0.f);
  EXPECT_FLOAT_EQ(engine::Input::GetAxisRaw("Mouse Y"), -1.f);
  EXPECT_TRUE(engine::Input::gamepadInUse());
  // A stick held still keeps looking round frame after frame, as the on-screen stick does.
  Frame();
  EXPECT_FLOAT_EQ(engine::Input::GetAxisRaw("Mouse Y"), -1.f);
  pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 0.f);
  pad.Axis(SDL_CONTROLLER_AXIS_LEFTY, 0.f);
  Frame();
  EXPECT_EQ(engine::Input::GetAxisRaw("Horizontal"), 0.f);
  // A pad at rest leaves the keys' axes alone.
  Key(SDLK_a, true);
  Frame();
  Frame();
  EXPECT_EQ(engine::Input::GetAxisRaw("Horizontal"), -1.f);
  Key(SDLK_a, false);

  struct Row {
    SDL_GameControllerButton button;
    const char* control;
  };
  for (const Row& row :
       {Row{SDL_CONTROLLER_BUTTON_A, "Jump"}, Row{SDL_CONTROLLER_BUTTON_B, "kick"},
        Row{SDL_CONTROLLER_BUTTON_X, "GroundPunch"}, Row{SDL_CONTROLLER_BUTTON_Y, "Transform"}}) {
    SCOPED_TRACE(row.control);
    pad.Button(row.button, true);
    Frame();
    EXPECT_TRUE(engine::Input::GetButtonDown(row.control));
    pad.Button(row.button, false);
    Frame();
    EXPECT_FALSE(engine::Input::GetButton(row.control));
  }
  // Start is Escape: the game's pause.
  pad.Button(SDL_CONTROLLER_BUTTON_START, true);
  Frame();
  EXPECT_TRUE(engine::Input::GetKeyDown("escape"));
  pad.Button(SDL_CONTROLLER_BUTTON_START, false);
  // The right trigger is the gas and the robot's and dragon's fire, the left one the brake; X
  // and the right trigger both punch, and the punch holds until both let go.
  pad.Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1.f);
  pad.Axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0.3f);  // not pulled far enough
  pad.Button(SDL_CONTROLLER_BUTTON_X, true);
  Frame();
  for (const char* control : {"Gas", "GroundPunch", "Fire"})
    EXPECT_TRUE(engine::Input::GetButton(control)) << control;
  EXPECT_FALSE(engine::Input::GetButton("Brake"));
  pad.Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.f);
  pad.Axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 1.f);
  Frame();
  EXPECT_FALSE(engine::Input::GetButton("Gas"));
  EXPECT_TRUE(engine::Input::GetButton("GroundPunch"));
  EXPECT_TRUE(engine::Input::GetButton("Brake"));

  // A touch brings the on-screen controls back.
  Finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f);
  Frame();
  EXPECT_FALSE(engine::Input::gamepadInUse());
  Finger(SDL_FINGERUP, 7, 0.5f, 0.5f);

  // Pulled out with the stick pushed and buttons held: everything it held lets go.
  pad.Axis(SDL_CONTROLLER_AXIS_LEFTY, 1.f);
  Frame();
  EXPECT_FLOAT_EQ(engine::Input::GetAxisRaw("Vertical"), -1.f);
  pad.Unplug();
  Frame();
  Frame();
  EXPECT_EQ(engine::Input::GetAxisRaw("Vertical"), 0.f);
  for (const char* control : {"GroundPunch", "Brake"})
    EXPECT_FALSE(engine::Input::GetButton(control)) << control;

  // Plugged in again while the game runs: it plays at once.
  VirtualPad again;
  ASSERT_TRUE(again.plugged());
  Frame();
  again.Button(SDL_CONTROLLER_BUTTON_A, true);
  Frame();
  EXPECT_TRUE(engine::Input::GetButtonDown("Jump"));
  EXPECT_TRUE(engine::Input::gamepadInUse());
}

TEST_F(WindowInputTest, ThePlayersGamepadLayoutSwapsTheSticksOrTheTriggers) {
  VirtualPad pad;
  ASSERT_TRUE(pad.plugged()) << SDL_GetError();
  Frame();
  // Southpaw: the right stick moves, the left one looks.
  engine::GamepadLayout::Choose(1);
  pad.Axis(SDL_CONTROLLER_AXIS_RIGHTX, -1.f);
  pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 1.f);
  Frame();
  EXPECT_FLOAT_EQ(engine::Input::GetAxisRaw("Horizontal"), -1.f);
  EXPECT_FLOAT_EQ(engine::Input::GetAxisRaw("Mouse X"), 1.f);
  // Back to the standard layout with the sticks held: they change roles at once.
  engine::GamepadLayout::Choose(0);
  Frame();
  EXPECT_FLOAT_EQ(engine::Input::GetAxisRaw("Horizontal"), 1.f);
  EXPECT_FLOAT_EQ(engine::Input::GetAxisRaw("Mouse X"), -1.f);
  // Left trigger: the right trigger brakes.
  engine::GamepadLayout::Choose(2);
  pad.Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1.f);
  Frame();
  EXPECT_TRUE(engine::Input::GetButton("Brake"));
  EXPECT_FALSE(engine::Input::GetButton("Gas"));
}
