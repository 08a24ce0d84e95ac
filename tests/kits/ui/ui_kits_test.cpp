// Menu helpers: a sliding menu eases between its positions in real time, paused game or not; a
// click mask lets a round or cut-out button take presses only on its shape, passing the rest to
// what lies beneath, for the pointer and for fingers alike.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/time.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/image.hpp"
#include "kits/controls/touch_button.hpp"
#include "kits/ui/click_mask.hpp"
#include "kits/ui/round_image.hpp"
#include "kits/ui/sliding_menu.hpp"
#include "tests/kits/kits_fixture.hpp"

namespace {

using engine::GameObject;
using engine::Input;
using engine::Vector2;

class UiKitsTest : public kitstest::KitsTest {
 protected:
  // Runs on unscaled time. At a time scale of 0 game time stands still, and the fixture's
  // Seconds() would never return.
  static void RealSeconds(double s) {
    const double until = engine::Time::unscaledTime() + s - 1e-6;
    while (engine::Time::unscaledTime() < until) Frames(1);
  }
};

TEST_F(UiKitsTest, ASlidingMenuEasesInAndOutInRealTimeEvenWhilePaused) {
  auto* panel = Widget(Canvas(), "Drawer", {0, 0}, {300, 720});
  auto* menu = panel->AddComponent<kits::SlidingMenu>();
  menu->hiddenPosition = {-300, 360};
  menu->shownPosition = {150, 360};
  menu->duration = 0.4f;
  auto* rect = panel->GetComponent<engine::RectTransform>();
  // The panel was placed at (0, 0), so the hidden position can only come from the menu's first
  // frame.
  Frames(1);
  EXPECT_EQ(rect->anchoredPosition, Vector2(-300, 360)) << "starts hidden";

  engine::Time::SetTimeScale(0.0f);
  menu->Toggle();
  RealSeconds(0.1);
  // Distance covered so far out of 450. A quarter of the duration at even speed would give 112.5,
  // so an eased start has to stay below that.
  const float early = rect->anchoredPosition.x + 300.f;
  RealSeconds(0.1);  // halfway
  // Half of 450 from -300 is -75; the tolerance allows for whole frames.
  EXPECT_NEAR(rect->anchoredPosition.x, -75.f, 20.f);
  EXPECT_LT(early, 450.f * 0.25f) << "eases in: slower than even speed at first";
  EXPECT_TRUE(menu->moving());
  // Brings the total to 0.45 s, past the 0.4 s duration. The panel has to land exactly on its
  // target, as the comparison has no tolerance.
  RealSeconds(0.25);
  EXPECT_EQ(rect->anchoredPosition, Vector2(150, 360));
  EXPECT_FALSE(menu->moving());

  // The time scale is still 0, so the way back is tested while paused too.
  menu->Hide();
  RealSeconds(0.45);
  EXPECT_EQ(rect->anchoredPosition, Vector2(-300, 360));
}

// With round and below both false, the point misses both buttons.
struct MaskRow {
  const char* name;
  Vector2 at;
  bool round;  // the round button takes it
  bool below;  // else the square one beneath it does
};

class ClickMaskTest : public UiKitsTest, public ::testing::WithParamInterface<MaskRow> {};

TEST_P(ClickMaskTest, OnlyTheShapeTakesThePointerAndTheFinger) {
  const MaskRow& row = GetParam();
  auto* canvas = Canvas();
  // A wide square button, and a round one of 200 x 200 around (640, 360) on top of it.
  auto* under = Widget(canvas, "Square", {640, 360}, {400, 400});
  under->AddComponent<engine::Image>();
  int squareClicks = 0;
  // The listeners hold references to the local counters, so both buttons are pressed only within
  // this test.
  under->AddComponent<engine::Button>()->onClick.AddListener([&] { ++squareClicks; });
  // Added after the square under the same canvas, which puts it on top; swapping the two would
  // hide it.
  auto* round = Widget(canvas, "Round", {640, 360}, {200, 200});
  round->AddComponent<engine::Image>();
  int roundClicks = 0;
  round->AddComponent<engine::Button>()->onClick.AddListener([&] { ++roundClicks; });
  round->AddComponent<kits::ClickMask>()->shape = kits::ClickShape::Ellipse;
  round->AddComponent<kits::TouchButton>()->buttonName = "Fire";
  Frames(1);

  // Down and up at the same point make one click, which may reach one button at most.
  engine::EventSystem::PointerDown(row.at);
  engine::EventSystem::PointerUp(row.at);
  EXPECT_EQ(roundClicks, row.round ? 1 : 0);
  EXPECT_EQ(squareClicks, row.below ? 1 : 0);

  // The finger stays down while the frames run, because GetButton reports a held button and not a
  // finished click.
  Input::SetTouch(1, row.at);
  Frames(3);
  EXPECT_EQ(Input::GetButton("Fire"), row.round);
}

// The radius is 100: 95 to the side is inside, while 90 both ways is about 127 from the centre,
// outside the circle but within the square button. The row names become test names, so they must
// be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Points, ClickMaskTest,
    ::testing::Values(MaskRow{"Centre", {640, 360}, true, false},
                      MaskRow{"NearTheRim", {640 + 95, 360}, true, false},
                      // Inside the round button's rectangle, outside its circle.
                      MaskRow{"Corner", {640 + 90, 360 + 90}, false, true},
                      MaskRow{"OutsideBoth", {100, 100}, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiKitsTest, AnAlphaMaskTakesOnlyTheOpaquePartOfTheSprite) {
  // A 4 x 4 picture whose top half is opaque and bottom half clear.
  auto picture = std::make_shared<engine::Texture2D>(4, 4);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      // Row 0 is the top of the picture, so rows 0 and 1 are the opaque upper half.
      picture->SetPixel(x, y, {255, 255, 255, static_cast<std::uint8_t>(y < 2 ? 255 : 0)});
    }
  }
  auto* canvas = Canvas();
  auto* flag = Widget(canvas, "Flag", {640, 360}, {200, 200});
  auto* image = flag->AddComponent<engine::Image>();
  image->sprite = engine::Sprite::Create(picture, {0, 0, 4, 4}, {0.5f, 0.5f});
  // The shape is left at its default, which goes by the sprite's alpha.
  flag->AddComponent<kits::ClickMask>();
  Frames(1);
  // Screen y grows upwards, so 420 is 60 above the widget's centre at 360 and 300 is 60 below it.
  EXPECT_EQ(engine::EventSystem::Raycast({640, 420}), flag) << "upper half: opaque";
  EXPECT_EQ(engine::EventSystem::Raycast({640, 300}), nullptr) << "lower half: clear";
  // The point that has just missed now hits, so it was the mask that turned it away and not the
  // layout.
  flag->GetComponent<kits::ClickMask>()->SetEnabled(false);
  EXPECT_EQ(engine::EventSystem::Raycast({640, 300}), flag) << "no mask: the whole rectangle";
}

TEST_F(UiKitsTest, RoundImagesAreDiscsOrRingsThatMasksCanFollow) {
  auto* canvas = Canvas();
  auto* disc = Widget(canvas, "Disc", {300, 300}, {200, 200});
  disc->AddComponent<engine::Image>();
  disc->AddComponent<kits::RoundImage>();
  disc->AddComponent<kits::ClickMask>();
  auto* ring = Widget(canvas, "Ring", {900, 300}, {200, 200});
  ring->AddComponent<engine::Image>();
  // The ring has a hole at its centre, while a point 85 out of 100 from it lies on the band.
  ring->AddComponent<kits::RoundImage>()->ring = 0.3f;
  ring->AddComponent<kits::ClickMask>();
  Frames(1);
  // The Image was given no sprite here, so RoundImage has to supply the one the mask reads.
  // Without it the hits below would mean nothing.
  ASSERT_TRUE(disc->GetComponent<engine::Image>()->sprite);
  struct Row {
    Vector2 at;
    GameObject* hit;
  };
  // For the disc, 95 is within the radius of 100 and the corner point, about 127 away, is not. The
  // ring is tried to the side and below, so its band is checked in two directions.
  const Row rows[] = {
      {{300, 300}, disc},    {{300 + 95, 300}, disc}, {{300 + 90, 300 + 90}, nullptr},
      {{900, 300}, nullptr}, {{900 + 85, 300}, ring}, {{900, 300 - 85}, ring}};
  for (const Row& row : rows) {
    EXPECT_EQ(engine::EventSystem::Raycast(row.at), row.hit) << row.at.x << ", " << row.at.y;
  }
}

}  // namespace
