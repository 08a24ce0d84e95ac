// The UI as drawn by GL under a private Xvfb (Mesa's software renderer): pixel checks of the
// frame the window build shows, not golden images.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/class_state.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/platform/window.hpp"
#include "engine/render/gl_program.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/ui_pass.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "tests/engine/render/xvfb_display.hpp"

namespace {

using engine::GameObject;
using engine::Vector2;

// The ends start inverted, so the first pixel found sets all four through min and max. An empty
// Box keeps x0 at 1 << 30 and x1 at -1, which is why width and height look at count before they
// subtract.
struct Box {
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;  // inclusive, top-left origin
  int count = 0;
  [[nodiscard]] int width() const { return count ? x1 - x0 + 1 : 0; }
  [[nodiscard]] int height() const { return count ? y1 - y0 + 1 : 0; }
};

class UiPixelsTest : public ::testing::Test {
 protected:
  // Call this first in a test, because Frame dereferences the window. The ASSERTs here end only
  // Open, not the calling test.
  void Open(int width, int height) {
    ASSERT_FALSE(xvfb.display().empty()) << "Xvfb could not be started";
    engine::WindowSettings settings;
    settings.width = width;
    settings.height = height;
    settings.vsync = false;
    std::string error;
    window = engine::Window::Open(settings, error);
    ASSERT_TRUE(window) << error;
    ui = std::make_unique<engine::UiPass>();
    // Lit separates drawn pixels from the background by brightness alone, so the clear colour has
    // to be black.
    engine::Renderer::SetClearColor(engine::Color::black());
  }
  void SetUp() override {
    engine::ResetAllClassState();
    canvas = GameObject::Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
  }
  void TearDown() override {
    // The pass goes first, while the window it was made under is still open; the window itself
    // lasts until the fixture's members are destroyed.
    ui.reset();
    engine::ResetAllClassState();
  }

  // Gives a child of the canvas whose position is an offset from the screen centre with y up: {0,
  // -150} in a 720 high window is centred on pixel row 360 + 150 = 510.
  GameObject* Widget(const std::string& name, Vector2 size, Vector2 position = {}) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetParent(canvas->transform(), false);
    auto* rt = go->AddComponent<engine::RectTransform>();
    rt->sizeDelta = size;
    rt->anchoredPosition = position;
    return go;
  }

  engine::FramePixels Frame() {
    engine::PixelSize size = window->drawableSize();
    engine::Renderer::RenderFrameNow(size.width, size.height);
    return engine::ReadFramePixels(size.width, size.height);
  }

  // Where pixels brighter than the black background are (any channel above `level`).
  static Box Lit(const engine::FramePixels& f, int level = 40) {
    Box box;
    for (int y = 0; y < f.height; ++y) {
      for (int x = 0; x < f.width; ++x) {
        // Four bytes per pixel, rows stored from the top. The cast comes first so that the whole
        // index is computed in std::size_t.
        const unsigned char* p = &f.rgba[(static_cast<std::size_t>(y) * f.width + x) * 4];
        if (p[0] > level || p[1] > level || p[2] > level) {
          box.x0 = std::min(box.x0, x);
          box.y0 = std::min(box.y0, y);
          box.x1 = std::max(box.x1, x);
          box.y1 = std::max(box.y1, y);
          ++box.count;
        }
      }
    }
    return box;
  }

  // Members are destroyed in reverse order, so the window closes before the display it was opened
  // on goes away.
  testing_support::XvfbDisplay xvfb;
  std::unique_ptr<engine::Window> window;
  std::unique_ptr<engine::UiPass> ui;
  GameObject* canvas = nullptr;
};

TEST_F(UiPixelsTest, TheLoadingBarsFilledWidthGrowsWithItsFillAmount) {
  Open(1280, 720);
  auto* bar = Widget("LoadingBar", {480, 16}, {0, -150})->AddComponent<engine::Image>();
  bar->color = engine::Color(0.0f, 0.59f, 0.56f);
  int last = 0;
  for (float fill : {0.1f, 0.4f, 0.75f, 1.0f}) {
    SCOPED_TRACE(fill);
    bar->SetFillAmount(fill);
    Box lit = Lit(Frame());
    // The expected widths are 48, 192, 360 and 480 pixels; one pixel of slack allows for rounding
    // at the moving right edge.
    EXPECT_NEAR(lit.width(), 480 * fill, 1.0);
    EXPECT_EQ(lit.x0, 640 - 240);  // filled from the left edge
    EXPECT_EQ(lit.height(), 16);
    // The bar's centre is row 510 and half its height is 8, so its top row is 502.
    EXPECT_EQ(lit.y0, 360 + 150 - 8);
    EXPECT_GT(lit.width(), last);
    last = lit.width();
  }
  bar->SetFillAmount(0.f);
  EXPECT_EQ(Lit(Frame()).count, 0);
}

TEST_F(UiPixelsTest, ATextDrawsInsideItsRectangleAndNowhereElse) {
  Open(1280, 720);
  auto* label = Widget("Label", {300, 60}, {100, 50})->AddComponent<engine::Text>();
  label->color = engine::Color::white();
  label->fontSize = 22;
  label->text = "A long label that wraps over more lines than its rectangle can hold";
  Box lit = Lit(Frame());
  // This has to stop the test when nothing is drawn: an empty Box, with x0 at 1 << 30 and x1 at
  // -1, would pass all four bounds below.
  ASSERT_GT(lit.count, 200);
  // The rectangle: centre (740, 310) in pixels from the top-left, 300 x 60.
  EXPECT_GE(lit.x0, 740 - 150);
  // x1 is inclusive, so the last column allowed is 889, not 890.
  EXPECT_LE(lit.x1, 740 + 150 - 1);
  EXPECT_GE(lit.y0, 310 - 30);
  EXPECT_LE(lit.y1, 310 + 30 - 1);
  // Two lines fit: the lit area spans more than one line's height.
  EXPECT_GT(lit.height(), 30);
}

TEST_F(UiPixelsTest, AMissingFontStillShowsTheLabelAsBoxes) {
  Open(640, 360);
  // The pass made by Open is dropped before its replacement is built, so the two never exist
  // together.
  ui.reset();
  engine::Font broken("/nonexistent/font.ttf");
  ui = std::make_unique<engine::UiPass>(broken);
  auto* label = Widget("Label", {200, 40})->AddComponent<engine::Text>();
  label->color = engine::Color::white();
  label->text = "OK";
  Box lit = Lit(Frame());
  EXPECT_GT(lit.count, 10);
  EXPECT_GE(lit.x0, 320 - 100);
  EXPECT_LE(lit.x1, 320 + 100);
  EXPECT_GE(lit.y0, 180 - 20);
  EXPECT_LE(lit.y1, 180 + 20);
  EXPECT_GT(lit.width(), lit.height());  // two boxes side by side
}

// Runs the same layout check for each window size in the suite below, one wide and one 4:3.
class CanvasLayoutPixels : public UiPixelsTest,
                           public ::testing::WithParamInterface<engine::PixelSize> {};

TEST_P(CanvasLayoutPixels, APanelKeepsItsPlaceAndProportions) {
  engine::PixelSize screen = GetParam();
  Open(screen.width, screen.height);
  // A 512 x 320 panel centred, and a marker in the canvas's top-right corner.
  Widget("Panel", {512, 320})->AddComponent<engine::Image>()->color = engine::Color::red();
  engine::FramePixels frame = Frame();
  Box lit = Lit(frame);
  // The expected size comes from the canvas's own scale, so this checks that the drawing agrees
  // with ScaleFor, not which scale ScaleFor picks.
  float scale = canvas->GetComponent<engine::Canvas>()->ScaleFor(
      {static_cast<float>(screen.width), static_cast<float>(screen.height)});
  EXPECT_NEAR(lit.width(), 512 * scale, 1.5);
  EXPECT_NEAR(lit.height(), 320 * scale, 1.5);
  // x0 plus half the width is the middle between the outer edges, 640 for a 1280 wide screen.
  EXPECT_NEAR(lit.x0 + lit.width() / 2.0, screen.width / 2.0, 1.0);
  EXPECT_NEAR(lit.y0 + lit.height() / 2.0, screen.height / 2.0, 1.0);
  // 512 / 320 = 1.6, whatever the scale, as long as both axes use the same one.
  EXPECT_NEAR(static_cast<double>(lit.width()) / lit.height(), 1.6, 0.01);
}

INSTANTIATE_TEST_SUITE_P(WideAndSquare, CanvasLayoutPixels,
                         ::testing::Values(engine::PixelSize{1280, 720},
                                           engine::PixelSize{960, 720}),
                         [](const auto& info) {
                           // Gives names such as 1280x720; gtest accepts only letters, digits and
                           // underscores here.
                           return std::to_string(info.param.width) + "x" +
                                  std::to_string(info.param.height);
                         });

}  // namespace
