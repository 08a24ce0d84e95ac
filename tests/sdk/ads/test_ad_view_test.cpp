// The simulated networks' ads as the window build draws them, under a private Xvfb: a full-screen
// test ad covers the whole frame and takes every touch until its close button closes it; banners
// sit at their sizes and places.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/platform/window.hpp"
#include "engine/render/gl_program.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/ui_pass.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/canvas_renderer.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "sdk/ads/full_screen_ad.hpp"
#include "sdk/ads/test_ad_look.hpp"
#include "sdk/ads/test_ad_view.hpp"
#include "tests/engine/render/xvfb_display.hpp"
#include "tests/sdk/ad_network_fixture.hpp"

namespace sdk::ads::test {
namespace {

// Opens a real window and puts a clickable red panel beneath the ads, so the share of red pixels
// tells what covers the frame and gameClicks tells whether a tap got through. The order of the
// fields matters: they are destroyed in reverse, so the window closes before the X server it runs
// on stops.
class TestAdViewTest : public AdNetworkTest {
 protected:
  void SetUp() override {
    // Has to come first, because its reset of class state would undo the setup below.
    AdNetworkTest::SetUp();
    ASSERT_FALSE(xvfb.display().empty()) << "Xvfb could not be started";
    engine::WindowSettings settings;
    // Without vsync, drawing does not wait for the display's refresh.
    settings.vsync = false;
    std::string error;
    window = engine::Window::Open(settings, error);
    // A fatal failure in SetUp makes gtest skip the test body, so the tests can use the window
    // without checking it again.
    ASSERT_TRUE(window) << error;
    ui = std::make_unique<engine::UiPass>();
    // Taps are given in drawable pixels, so the event system is told the same size that the frames
    // are drawn at.
    engine::EventSystem::SetScreen(window->drawableSize());
    TestAdView::Create();
    // The game's screen below: a red full-screen panel with a button in the middle.
    engine::GameObject* canvas = engine::GameObject::Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
    engine::GameObject* panel = engine::GameObject::Create("Panel");
    panel->transform()->SetParent(canvas->transform(), false);
    auto* rt = panel->AddComponent<engine::RectTransform>();
    // Anchors on opposite corners with a zero sizeDelta stretch the panel over its whole parent,
    // whatever the window's size.
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->sizeDelta = {0, 0};
    panel->AddComponent<engine::Image>()->color = engine::Color::red();
    panel->AddComponent<engine::Button>()->onClick.AddListener([this] { ++gameClicks; });
  }
  void TearDown() override {
    // Drops the UI pass while the window is still open, since the window itself lives until the
    // fixture is destroyed.
    ui.reset();
    AdNetworkTest::TearDown();
  }

  // Share of the frame's pixels that are the game's red.
  double RedShare() {
    engine::PixelSize size = window->drawableSize();
    engine::Renderer::RenderFrameNow(size.width, size.height);
    engine::FramePixels f = engine::ReadFramePixels(size.width, size.height);
    std::size_t red = 0;
    // Four bytes per pixel in RGBA order. The thresholds allow small shade differences: (255, 0,
    // 0) counts as red, while white fails on green and blue.
    for (std::size_t i = 0; i < f.rgba.size(); i += 4) {
      if (f.rgba[i] > 200 && f.rgba[i + 1] < 60 && f.rgba[i + 2] < 60) ++red;
    }
    // The cast comes before the division; with integers, any share below a full frame would come
    // out as 0.
    return static_cast<double>(red) / (f.rgba.size() / 4);
  }

  void Tap(engine::Vector2 at) {
    engine::EventSystem::QueueClick(at);
    // QueueClick only queues the tap. Playing the queue with a frame after each round means the
    // whole tap has been handled when Tap returns.
    while (engine::EventSystem::hasQueued()) {
      engine::EventSystem::PlayQueued();
      Frames(1);
    }
  }

  testing_support::XvfbDisplay xvfb;
  std::unique_ptr<engine::Window> window;
  std::unique_ptr<engine::UiPass> ui;
  int gameClicks = 0;
};

TEST_F(TestAdViewTest, AFullScreenAdCoversTheFrameAndItsCloseButtonClosesIt) {
  Frames(1);
  // Baseline: the red panel is known to fill the frame, so the 0.0 measured later means that the
  // ad covers it.
  EXPECT_GT(RedShare(), 0.99);
  UnitBehaviour stay;
  stay.viewer = ViewerAction::Stay;
  std::string closedHow;
  // The hooks are filled by position: the first two stay null and the third hears how the ad
  // ended.
  ASSERT_TRUE(FullScreenAd::Open(
      Network::AdMob, Format::Interstitial, "test-unit", stay,
      {nullptr, nullptr, [&](FullScreenEnd end) { closedHow = std::string(NameOf(end)); }}));
  Frames(2);
  EXPECT_EQ(RedShare(), 0.0);
  // Taps on the ad do not reach the game below it.
  Tap({200, 600});
  EXPECT_EQ(gameClicks, 0);
  EXPECT_TRUE(FullScreenAd::IsShowing());

  engine::GameObject* close =
      FullScreenAd::Overlay()->gameObject()->transform()->Find("Close")->gameObject();
  auto placement = engine::CanvasRenderer::Locate(*close, window->drawableSize());
  ASSERT_TRUE(placement);
  // The limits are 1024 and 576 pixels. A large y means near the top, so y grows upward in this
  // rectangle.
  EXPECT_GT(placement->rect.x, 1280 * 0.8f);  // top right
  EXPECT_GT(placement->rect.y, 720 * 0.8f);
  // The rectangle gives a corner and a size, so half the size is added to hit the middle of the
  // button.
  Tap({placement->rect.x + placement->rect.width / 2,
       placement->rect.y + placement->rect.height / 2});
  Frames(3);
  EXPECT_FALSE(FullScreenAd::IsShowing());
  EXPECT_EQ(closedHow, "closed");
  EXPECT_GT(RedShare(), 0.99);
  // The same panel that got nothing under the ad now takes a tap, which proves that the ad no
  // longer holds the touches.
  Tap({640, 360});
  EXPECT_EQ(gameClicks, 1);
}

// PlaceBanner needs neither window nor engine state, so this is a plain test outside the fixture.
TEST(TestAdViewBanners, SizesAndPlacesAreTheNetworksOwnInCanvasUnits) {
  struct Row {
    const char* size;
    const char* position;
    engine::Vector2 anchor;
    engine::Vector2 units;
    engine::Vector2 offset;
  };
  // Canvas units are twice the named sizes: height_50 gives 100 and rectangle_250 gives 500.
  // "10,20" is measured from the top left corner, so it becomes 20 to the right and -40, as y
  // points up. A smart banner ignores the sideways part of its place, so bottom_left stays centred
  // at 0.5. An unknown size and place fall back to a plain banner at the bottom.
  const Row rows[] = {
      {"banner", "bottom", {0.5f, 0.f}, {640, 100}, {}},
      {"smart", "top", {0.5f, 1.f}, {0, 64}, {}},
      {"smart", "bottom_left", {0.5f, 0.f}, {0, 64}, {}},
      {"medium_rectangle", "top_right", {1.f, 1.f}, {600, 500}, {}},
      {"height_50", "bottom", {0.5f, 0.f}, {0, 100}, {}},
      {"height_90", "top", {0.5f, 1.f}, {0, 180}, {}},
      {"rectangle_250", "center", {0.5f, 0.5f}, {0, 500}, {}},
      {"banner", "10,20", {0.f, 1.f}, {640, 100}, {20, -40}},
      {"no such size", "nowhere", {0.5f, 0.f}, {640, 100}, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.size) + " at " + row.position);
    const BannerPlacement p = PlaceBanner(row.size, row.position);
    EXPECT_EQ(p.anchor.x, row.anchor.x);
    EXPECT_EQ(p.anchor.y, row.anchor.y);
    EXPECT_EQ(p.units.x, row.units.x);
    EXPECT_EQ(p.units.y, row.units.y);
    EXPECT_EQ(p.offset.x, row.offset.x);
    EXPECT_EQ(p.offset.y, row.offset.y);
  }
}

}  // namespace
}  // namespace sdk::ads::test
