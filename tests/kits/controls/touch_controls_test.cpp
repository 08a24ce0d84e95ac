// On-screen sticks and buttons: a drag gives the axis values, a button its down/held/up frames,
// two fingers drive two controls at once, the mouse is one more finger, and a hidden control lets
// go of what it fed.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "engine/input/input.hpp"
#include "engine/ui/button.hpp"
#include "kits/controls/button_shortcut.hpp"
#include "kits/controls/joystick.hpp"
#include "kits/controls/touch_button.hpp"
#include "kits/controls/touch_screen.hpp"
#include "tests/kits/kits_fixture.hpp"

namespace {

using engine::Input;
using engine::Vector2;

class TouchControlsTest : public kitstest::KitsTest {
 protected:
  void SetUp() override {
    KitsTest::SetUp();
    canvas = Canvas();
    // The stick's area is 200 units wide around (200, 200); its range is 100 units.
    stick = Widget(canvas, "MoveJoystick", {200, 200}, {200, 200})->AddComponent<kits::Joystick>();
    jump = Widget(canvas, "JumpBtn", {1100, 150}, {120, 120})->AddComponent<kits::TouchButton>();
  }
  engine::GameObject* canvas = nullptr;
  kits::Joystick* stick = nullptr;
  kits::TouchButton* jump = nullptr;
};

struct DragRow {
  const char* name;
  Vector2 finger;
  float horizontal;
  float vertical;
};

class JoystickDrag : public TouchControlsTest, public ::testing::WithParamInterface<DragRow> {};

TEST_P(JoystickDrag, OffsetFromTheCentreOverTheRangeIsTheAxes) {
  const DragRow& row = GetParam();
  Input::SetTouch(1, {210, 190});  // lands inside the area
  Frames(1);
  Input::SetTouch(1, row.finger);  // and drags, possibly out of the area
  Frames(2);
  EXPECT_NEAR(Input::GetAxis("Horizontal"), row.horizontal, 1e-3f);
  EXPECT_NEAR(Input::GetAxis("Vertical"), row.vertical, 1e-3f);
  Input::EndTouch(1);
  Frames(2);
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0.f);
  EXPECT_EQ(Input::GetAxis("Vertical"), 0.f);
  EXPECT_FALSE(stick->held());
}

INSTANTIATE_TEST_SUITE_P(Drags, JoystickDrag,
                         ::testing::Values(DragRow{"Centre", {200, 200}, 0.f, 0.f},
                                           DragRow{"HalfRight", {250, 200}, 0.5f, 0.f},
                                           DragRow{"FullDown", {200, 100}, 0.f, -1.f},
                                           DragRow{"Diagonal", {230, 240}, 0.3f, 0.4f},
                                           // Beyond the range the stick stays on the unit circle.
                                           DragRow{"FarRightOutsideTheArea", {600, 200}, 1.f, 0.f},
                                           DragRow{"FarDiagonal", {500, 600}, 0.6f, 0.8f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TouchControlsTest, ButtonGivesDownOnceHeldWhileTouchedAndUpOnceAfterLift) {
  struct Seen {
    bool down, held, up;
  };
  std::vector<Seen> frames;
  auto look = [&] {
    Frames(1);
    frames.push_back(
        {Input::GetButtonDown("Jump"), Input::GetButton("Jump"), Input::GetButtonUp("Jump")});
  };
  look();
  Input::SetTouch(7, {1100, 150});
  look();                           // the button takes the finger in this frame's Update
  look();                           // pressed this frame
  look();                           // held
  Input::SetTouch(7, {1300, 900});  // sliding off the button keeps it held
  look();
  Input::EndTouch(7);
  look();  // let go in this frame's Update
  look();  // released this frame
  look();
  const std::vector<std::array<bool, 3>> expected = {
      {false, false, false}, {false, false, false}, {true, true, false},  {false, true, false},
      {false, true, false},  {false, true, false},  {false, false, true}, {false, false, false}};
  ASSERT_EQ(frames.size(), expected.size());
  for (std::size_t i = 0; i < frames.size(); ++i) {
    EXPECT_EQ(frames[i].down, expected[i][0]) << "frame " << i;
    EXPECT_EQ(frames[i].held, expected[i][1]) << "frame " << i;
    EXPECT_EQ(frames[i].up, expected[i][2]) << "frame " << i;
  }
}

TEST_F(TouchControlsTest, TwoFingersDriveTheStickAndAButtonTogether) {
  Input::SetTouch(1, {200, 200});
  Input::SetTouch(2, {1100, 150});
  Frames(1);
  Input::SetTouch(1, {200, 300});
  Frames(2);
  EXPECT_NEAR(Input::GetAxis("Vertical"), 1.f, 1e-3f);
  EXPECT_TRUE(Input::GetButton("Jump"));
  // A finger that lands on the stick after another holds it is nobody's.
  Input::SetTouch(3, {150, 200});
  Frames(2);
  EXPECT_NEAR(Input::GetAxis("Vertical"), 1.f, 1e-3f);
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.f, 1e-3f);
}

TEST_F(TouchControlsTest, TheMouseWorksEveryControl) {
  Input::SetMousePosition({1100, 150, 0});
  Input::PressMouseButton(0);
  Frames(3);
  EXPECT_TRUE(Input::GetButton("Jump"));
  Input::ReleaseMouseButton(0);
  Frames(3);
  EXPECT_FALSE(Input::GetButton("Jump"));
  Input::SetMousePosition({290, 200, 0});
  Input::PressMouseButton(0);
  Frames(3);
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.9f, 1e-3f);
}

TEST_F(TouchControlsTest, OnATouchScreenTheMouseOnlyEchoesTheFirstFinger) {
  // SDL reports the first finger as the mouse too; it must not press a second control.
  Input::SetTouch(1, {250, 200});
  Input::SetMousePosition({1100, 150, 0});
  Input::PressMouseButton(0);
  Frames(3);
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.5f, 1e-3f);
  EXPECT_FALSE(Input::GetButton("Jump"));
}

TEST_F(TouchControlsTest, HidingAHeldControlLetsGoOfItsAxesAndButton) {
  Input::SetTouch(1, {260, 200});
  Input::SetTouch(2, {1100, 150});
  Frames(3);
  ASSERT_NEAR(Input::GetAxis("Horizontal"), 0.6f, 1e-3f);
  ASSERT_TRUE(Input::GetButton("Jump"));
  stick->gameObject()->SetActive(false);
  jump->gameObject()->SetActive(false);
  Frames(2);
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0.f);
  EXPECT_FALSE(Input::GetButton("Jump"));
  // Shown again under the same fingers, they stay idle until a new touch.
  stick->gameObject()->SetActive(true);
  jump->gameObject()->SetActive(true);
  Frames(2);
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0.f);
  EXPECT_FALSE(Input::GetButton("Jump"));
}

TEST_F(TouchControlsTest, AnIdleStickLeavesTheKeyboardsAxisAlone) {
  Frames(1);
  Input::SetAxis("Horizontal", -1.f);
  Frames(3);
  EXPECT_EQ(Input::GetAxis("Horizontal"), -1.f);
}

}  // namespace

namespace {

// A key for an on-screen button presses it only while it is there to press.
TEST_F(TouchControlsTest, AShortcutPressesItsButtonOnlyWhileTheButtonIsShown) {
  engine::GameObject* go = Widget(canvas, "CarBtn", {1100, 400}, {90, 90});
  auto* button = go->AddComponent<engine::Button>();
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  auto* shortcut = go->AddComponent<kits::ButtonShortcut>();
  shortcut->buttonName = "Transform";
  shortcut->key = "q";

  Input::PressButton("Transform");
  Frames(3);  // held: one press
  Input::ReleaseButton("Transform");
  Frames(1);
  EXPECT_EQ(clicks, 1);
  Input::PressKey("q");
  Frames(1);
  Input::ReleaseKey("q");
  Frames(1);
  EXPECT_EQ(clicks, 2);

  button->interactable = false;
  Input::PressButton("Transform");
  Frames(2);
  Input::ReleaseButton("Transform");
  button->interactable = true;
  go->SetActive(false);
  Input::PressKey("q");
  Frames(2);
  Input::ReleaseKey("q");
  EXPECT_EQ(clicks, 2);
}

}  // namespace
