// The window's keyboard and mouse into the engine's input, under a private Xvfb: keys through the
// binding table become named axes and buttons, the mouse drives the pointer and the UI.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/engine.hpp"
#include "engine/input/input.hpp"
#include "engine/input/window_input.hpp"
#include "engine/platform/window.hpp"
#include "tests/engine/render/xvfb_display.hpp"

namespace {

class WindowInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    engine::Input::Reset();
    ASSERT_FALSE(xvfb.display().empty()) << "Xvfb could not be started";
    std::string error;
    window = engine::Window::Open({}, error);
    ASSERT_TRUE(window) << error;
    input = std::make_unique<engine::WindowInput>(*window);
  }
  void TearDown() override {
    input.reset();
    window.reset();
    engine::Input::Reset();
  }

  void Key(SDL_Keycode key, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.keysym.sym = key;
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

}  // namespace
