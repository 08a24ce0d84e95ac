/*
 * Drives the engine's input with a hand-set frame number and checks when fed presses, releases and
 * touches become visible. Input is static, so the tests share its state and each one starts from a
 * reset. A test feeds events, assigns `frame` a new number and queries; no update call is made in
 * between, so the queries themselves must notice that the frame changed. Button and finger changes
 * wait for a later frame, while axis values and finger moves show at once.
 */
#include "engine/input/input.hpp"

#include <gtest/gtest.h>

#include "engine/class_state.hpp"

namespace {

using engine::Input;

class InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ResetAllClassState();
    // The lambda reads `frame` through the fixture on each call, so assigning the member is enough
    // to advance time.
    Input::SetFrameSource([this] { return frame; });
  }
  // The lambda holds `this`, and the fixture is destroyed after each test, so the source must not
  // outlive it.
  void TearDown() override { Input::SetFrameSource(nullptr); }
  std::int64_t frame = 1;
};

TEST_F(InputTest, PressShowsDownForExactlyTheNextFrame) {
  Input::PressButton("Jump");
  EXPECT_FALSE(Input::GetButtonDown("Jump")) << "a press fed mid-frame waits for the next frame";
  EXPECT_FALSE(Input::GetButton("Jump"));

  frame = 2;
  EXPECT_TRUE(Input::GetButtonDown("Jump"));
  EXPECT_TRUE(Input::GetButtonDown("Jump")) << "Down holds for every query in the frame";
  EXPECT_TRUE(Input::GetButton("Jump"));
  EXPECT_FALSE(Input::GetButtonUp("Jump"));

  frame = 3;
  EXPECT_FALSE(Input::GetButtonDown("Jump"));
  EXPECT_TRUE(Input::GetButton("Jump"));

  Input::ReleaseButton("Jump");
  frame = 4;
  EXPECT_TRUE(Input::GetButtonUp("Jump"));
  EXPECT_FALSE(Input::GetButton("Jump"));
  frame = 5;
  EXPECT_FALSE(Input::GetButtonUp("Jump"));
}

TEST_F(InputTest, TapFedAtOnceGivesDownThenUpInConsecutiveFrames) {
  // Both events are fed in frame 1, yet they must not cancel out: Down shows in frame 2 and Up is
  // held back to frame 3.
  Input::PressMouseButton(0);
  Input::ReleaseMouseButton(0);
  frame = 2;
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::touchCount(), 1);
  frame = 3;
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, SkippedFramesStillEndDown) {
  Input::PressKey("Space");
  frame = 2;
  frame = 7;  // nobody asked during frames 2 to 6
  EXPECT_TRUE(Input::GetKeyDown("space")) << "first frame that looks sees the press";
  frame = 8;
  EXPECT_FALSE(Input::GetKeyDown("SPACE"));
  EXPECT_TRUE(Input::GetKey("space"));
}

TEST_F(InputTest, AxesAreClampedAndNamesAreSeparate) {
  Input::SetAxis("Horizontal", 2.5f);
  Input::SetAxis("Vertical", -0.25f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1.0f);
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Vertical"), -0.25f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0.0f);

  Input::PressButton("kick");
  frame = 2;
  EXPECT_FALSE(Input::GetButton("Kick")) << "button names are case-sensitive";
  EXPECT_FALSE(Input::GetKey("kick")) << "a button is not a key";
  EXPECT_TRUE(Input::GetButton("kick"));
}

TEST_F(InputTest, RepeatedPressWhileHeldGivesNoSecondDown) {
  Input::PressButton("Fire");
  frame = 2;
  ASSERT_TRUE(Input::GetButtonDown("Fire"));
  // The button is already down from frame 2, so this press changes nothing and frame 3 reports it
  // as merely held.
  Input::PressButton("Fire");
  frame = 3;
  EXPECT_FALSE(Input::GetButtonDown("Fire"));
  EXPECT_TRUE(Input::GetButton("Fire"));
}

TEST_F(InputTest, FingersLandAndLiftAtTheNextFrameAndMoveAtOnce) {
  Input::SetTouch(4, {10, 20});
  Input::SetTouch(2, {30, 40});
  EXPECT_TRUE(Input::touches().empty()) << "a finger fed mid-frame lands in the next frame";
  frame = 2;
  ASSERT_EQ(Input::touches().size(), 2u);
  EXPECT_EQ(Input::touches()[0].fingerId, 4) << "in the order they landed";
  EXPECT_EQ(Input::touchCount(), 2);
  Input::SetTouch(4, {15, 25});
  EXPECT_EQ(Input::touches()[0].position, engine::Vector2(15, 25)) << "a move shows at once";
  Input::EndTouch(4);
  // Finger 4 has been lifted but stays listed until frame 3 begins.
  EXPECT_EQ(Input::touches().size(), 2u);
  frame = 3;
  ASSERT_EQ(Input::touches().size(), 1u);
  EXPECT_EQ(Input::touches()[0].fingerId, 2);

  // A tap shorter than a frame still shows for one frame; lifting an unknown finger is nothing.
  Input::SetTouch(7, {1, 1});
  Input::EndTouch(7);
  Input::EndTouch(99);
  frame = 4;
  // Fingers 2 and 7; by frame 5 the tap is over and only finger 2 is left.
  EXPECT_EQ(Input::touches().size(), 2u);
  frame = 5;
  EXPECT_EQ(Input::touches().size(), 1u);
}

TEST_F(InputTest, TheMouseIsTheOneTouchOnlyWhenNoFingerIsDown) {
  Input::PressMouseButton(0);
  frame = 2;
  EXPECT_EQ(Input::touchCount(), 1);
  EXPECT_TRUE(Input::touches().empty());
  Input::SetTouch(1, {5, 5});
  Input::SetTouch(2, {6, 6});
  frame = 3;
  // Mouse button 0 is still held, but with fingers down it is not added: 2, not 3.
  EXPECT_EQ(Input::touchCount(), 2);
}

}  // namespace
