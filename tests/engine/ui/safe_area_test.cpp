// The safe area the banner strips leave, the layout on it, and the layout audit's findings.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/input/input.hpp"
#include "engine/input/modal.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/canvas_renderer.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/layout_audit.hpp"
#include "engine/ui/modal_panel.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/reserved_area.hpp"
#include "engine/ui/text.hpp"
#include "tests/engine/engine_fixture.hpp"

namespace {

using engine::GameObject;
using engine::PixelSize;
using engine::Rect;
using engine::SafeArea;
using engine::Vector2;

// Each row gives strips in screen pixels, with y counted up from the bottom, and the insets they
// must yield in the order left, right, bottom, top. A strip counts once it touches an edge of the
// space still free, and it is then charged to the edge that loses the smaller area.
TEST(SafeAreaInsets, EachStripIsTakenOffTheEdgeThatCostsLeast) {
  const PixelSize screen{1280, 720};
  struct Row {
    const char* name;
    std::vector<Rect> strips;
    engine::ScreenInsets expected;
  };
  // The stacked rows expect 200 in either order: the strip at y 100 touches no edge until the one
  // at y 0 is taken off. The big banner touches both left and top; the left edge costs 600 x 720 =
  // 432000 pixels and the top 500 x 1280 = 640000, so left wins although 600 is the larger depth.
  const Row rows[] = {
      {"none", {}, {}},
      {"normal banner at the bottom", {{320, 0, 640, 100}}, {0, 0, 100, 0}},
      {"smart banner at the top", {{0, 620, 1280, 100}}, {0, 0, 0, 100}},
      {"normal over smart, stacked", {{0, 0, 1280, 100}, {320, 100, 640, 100}}, {0, 0, 200, 0}},
      {"stacked, the upper one first", {{320, 100, 640, 100}, {0, 0, 1280, 100}}, {0, 0, 200, 0}},
      {"big banner top left and a bottom banner",
       {{0, 220, 600, 500}, {320, 0, 640, 100}},
       {600, 0, 100, 0}},
      {"a box in the middle takes nothing", {{500, 300, 200, 100}}, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const engine::ScreenInsets got = SafeArea::FromStrips(screen, row.strips);
    EXPECT_FLOAT_EQ(got.left, row.expected.left);
    EXPECT_FLOAT_EQ(got.right, row.expected.right);
    EXPECT_FLOAT_EQ(got.bottom, row.expected.bottom);
    EXPECT_FLOAT_EQ(got.top, row.expected.top);
  }
}

class LayoutOnTheSafeArea : public enginetest::EngineTest {
 protected:
  static GameObject* Widget(GameObject* parent, const std::string& name, Vector2 size,
                            Vector2 position = {}, Vector2 anchor = {0.5f, 0.5f}) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetParent(parent->transform(), false);
    auto* rt = go->AddComponent<engine::RectTransform>();
    rt->sizeDelta = size;
    rt->anchoredPosition = position;
    // One anchor serves both corners and the pivot: with the anchors in one point the size is
    // exactly sizeDelta, and the position is measured from that point. Anchor {1, 1} with position
    // {-20, -20} therefore puts the widget's top right corner 20 units inside the parent's.
    rt->anchorMin = rt->anchorMax = rt->pivot = anchor;
    return go;
  }
  static GameObject* Button(GameObject* parent, const std::string& name, Vector2 size,
                            Vector2 position = {}, Vector2 anchor = {0.5f, 0.5f}) {
    GameObject* go = Widget(parent, name, size, position, anchor);
    go->AddComponent<engine::Image>();
    go->AddComponent<engine::Button>();
    return go;
  }
  // A banner as the ad layer shows one: a strip on a canvas of its own over the whole screen.
  static GameObject* Banner(Vector2 size, Vector2 anchor) {
    GameObject* root = GameObject::Create("AdBanner");
    auto* canvas = root->AddComponent<engine::Canvas>();
    // The banner's canvas has to ignore the safe area, or its place would depend on the area that
    // its own strip defines.
    canvas->safeArea = false;
    canvas->sortingOrder = 100;
    GameObject* strip = Widget(root, "Banner", size, {}, anchor);
    strip->AddComponent<engine::Image>();
    strip->AddComponent<engine::ReservedArea>()->strip = true;
    return root;
  }
  // The callback picks the controls, here objects with a Button. It does not limit the text check:
  // Label below has no Button and is still reported for overflow.
  static engine::LayoutReport Audit(PixelSize screen) {
    return engine::AuditLayout(
        screen, [](const GameObject& o) { return o.GetComponent<engine::Button>() != nullptr; });
  }
  // The by argument is compared even when left out, so a call without it matches only a finding
  // that names no covering element.
  static bool Has(const engine::LayoutReport& report, const std::string& element,
                  const std::string& problem, const std::string& by = "") {
    return std::any_of(report.problems.begin(), report.problems.end(), [&](const auto& p) {
      return p.element == element && p.problem == problem && p.by == by;
    });
  }

  void SetUp() override {
    EngineTest::SetUp();
    canvas = GameObject::Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
  }
  // The modal state belongs to the class and not to a test's objects, so it is cleared here lest a
  // panel left up in one test refuse presses in the next.
  void TearDown() override {
    engine::Modal::ResetClassState();
    EngineTest::TearDown();
  }
  GameObject* canvas = nullptr;
};

TEST_F(LayoutOnTheSafeArea, AControlAtTheBottomRisesAboveABannerAndTheReferenceFitsEveryShape) {
  GameObject* run = Button(canvas, "Run", {80, 80}, {40, 20}, {0, 0});
  GameObject* pause = Button(canvas, "Pause", {60, 60}, {-20, -20}, {1, 1});
  for (PixelSize screen :
       {PixelSize{800, 600}, PixelSize{1280, 720}, PixelSize{2340, 1080}, PixelSize{3200, 1440}}) {
    SCOPED_TRACE(std::to_string(screen.width) + "x" + std::to_string(screen.height));
    EXPECT_TRUE(Audit(screen).problems.empty());
  }
  GameObject* banner = Banner({1280, 100}, {0.5f, 0});
  SafeArea::Invalidate();
  auto placed = engine::CanvasRenderer::Locate(*run, {1280, 720});
  ASSERT_TRUE(placed);
  // 620 pixels above the strip: the canvas scales by 620/720 and starts on the strip's top.
  EXPECT_NEAR(placed->scale, 620.f / 720.f, 1e-4f);
  // Offsets shrink with the canvas: 20 x 0.861 is 17.2, so Run starts at y 117.2, and the top edge
  // of Pause lies at 702.8.
  EXPECT_NEAR(placed->rect.y, 100 + 20 * placed->scale, 0.01f);
  EXPECT_TRUE(Audit({1280, 720}).problems.empty());
  auto top = engine::CanvasRenderer::Locate(*pause, {1280, 720});
  EXPECT_NEAR(top->rect.y + top->rect.height, 720 - 20 * placed->scale, 0.01f);

  // A banner on the screens' own canvas (no strip) covers the control, and the audit says so.
  banner->GetComponent<engine::Canvas>()->safeArea = true;
  banner->transform()->Find("Banner")->gameObject()->GetComponent<engine::ReservedArea>()->strip =
      false;
  // With nothing taken off, the canvas is back at scale 1 and Run spans y 20 to 100, wholly inside
  // the banner's 0 to 100.
  EXPECT_TRUE(Has(Audit({1280, 720}), "Canvas/Run", "covered", "AdBanner/Banner"));
}

// The safe area follows banners as they come, are copied, go off and are destroyed; two stacked
// at the bottom are both taken off.
TEST_F(LayoutOnTheSafeArea, TheSafeAreaFollowsBannersComingCopiedSwitchedOffAndGone) {
  const PixelSize screen{1280, 720};
  // Invalidates before the read, so that each expectation sees the banners as they stand at that
  // moment; y of the safe rectangle is the height taken off the bottom.
  auto bottom = [&] {
    SafeArea::Invalidate();
    return SafeArea::For(screen).y;
  };
  GameObject* banner = Banner({1280, 100}, {0.5f, 0});
  EXPECT_NEAR(bottom(), 100.f, 0.01f);
  GameObject* copy = GameObject::Instantiate(banner);
  auto* strip = copy->transform()->Find("Banner")->GetComponent<engine::RectTransform>();
  strip->anchoredPosition = {0, 100};
  EXPECT_NEAR(bottom(), 200.f, 0.01f);
  banner->SetActive(false);
  EXPECT_NEAR(bottom(), 0.f, 0.01f);  // the copy alone no longer reaches the edge
  strip->anchoredPosition = {0, 0};
  EXPECT_NEAR(bottom(), 100.f, 0.01f);
  // The original is still switched off here, so once the copy is gone nothing is left to reserve
  // space. The frame gives the destruction time to take effect before the read.
  GameObject::Destroy(copy);
  Frames(1);
  EXPECT_NEAR(bottom(), 0.f, 0.01f);
  banner->SetActive(true);
  EXPECT_NEAR(bottom(), 100.f, 0.01f);
}

// On a 1280 x 720 screen Outside starts at x 640 + 700 - 50 = 1290, past the right edge. Under
// spans x 590 to 690, and Over, added later and drawn on top of it, spans 600 to 700.
TEST_F(LayoutOnTheSafeArea, TheAuditNamesOffScreenCoveredAndOverflowingElements) {
  Button(canvas, "Outside", {100, 60}, {700, 0});
  Button(canvas, "Under", {100, 60}, {0, 0});
  GameObject* over = Widget(canvas, "Over", {100, 60}, {10, 0});
  over->AddComponent<engine::Image>();
  GameObject* label = Widget(canvas, "Label", {60, 20}, {0, 200});
  auto* text = label->AddComponent<engine::Text>();
  text->text = "A sentence far too long for its little box, over many lines";
  text->fontSize = 14;
  const engine::LayoutReport report = Audit({1280, 720});
  EXPECT_TRUE(Has(report, "Canvas/Outside", "off-screen"));
  EXPECT_TRUE(Has(report, "Canvas/Under", "covered", "Canvas/Over"));
  EXPECT_TRUE(Has(report, "Canvas/Label", "text overflow"));
  EXPECT_EQ(report.problems.size(), 3u);
  // A text that scrolls shows the rest by scrolling.
  text->scrollable = true;
  EXPECT_FALSE(Has(Audit({1280, 720}), "Canvas/Label", "text overflow"));
}

TEST_F(LayoutOnTheSafeArea, APanelTakesEveryPressAndWhatItCoversIsNotInUse) {
  GameObject* menu = Button(canvas, "Continue", {200, 60});
  GameObject* panel = Widget(canvas, "Privacy", {512, 320});
  panel->AddComponent<engine::Image>();
  GameObject* agree = Button(panel, "Agree", {140, 48}, {0, -100});
  int clicks = 0;
  menu->GetComponent<engine::Button>()->onClick.AddListener([&] { ++clicks; });
  panel->AddComponent<engine::ModalPanel>();
  EXPECT_FALSE(menu->GetComponent<engine::Button>()->Click());
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(agree->GetComponent<engine::Button>()->Click());
  const engine::LayoutReport report = Audit({1280, 720});
  // Continue lies under the panel's image, yet it must give no covered problem, because the modal
  // panel has put it out of use.
  EXPECT_TRUE(report.problems.empty());
  ASSERT_EQ(report.elements.size(), 1u);
  EXPECT_EQ(report.elements[0].path, "Canvas/Privacy/Agree");
  panel->SetActive(false);
  EXPECT_TRUE(menu->GetComponent<engine::Button>()->Click());
  EXPECT_EQ(clicks, 1);
}

// Opens its panel on Escape, as the game's pause button does.
class EscapeOpens : public engine::Behaviour {
 public:
  void Update() override {
    if (panel != nullptr && engine::Input::GetKeyDown("escape")) panel->SetActive(true);
  }
  GameObject* panel = nullptr;
};

TEST_F(LayoutOnTheSafeArea, EscapePressesTheTopPanelsBackButtonButNotInTheFrameItCameUp) {
  GameObject* panel = Widget(canvas, "Rewards", {512, 320});
  GameObject* close = Button(panel, "Close", {140, 48}, {0, -100});
  int closes = 0;
  close->GetComponent<engine::Button>()->onClick.AddListener([&] {
    ++closes;
    panel->SetActive(false);
  });
  panel->SetActive(false);
  auto* modal = panel->AddComponent<engine::ModalPanel>();
  modal->back = engine::Ref<engine::Button>(close->GetComponent<engine::Button>());
  // The Escape that brings the panel up (the game's pause) does not close it in that frame.
  canvas->AddComponent<EscapeOpens>()->panel = panel;
  engine::Input::PressKey("escape");
  engine::Input::ReleaseKey("escape");
  // The frames after the one that opens the panel check that the same press does not close it
  // later either.
  Frames(3);
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_EQ(closes, 0);
  // Without this the second Escape could open the panel again around the frame that closes it, and
  // the last check would fail.
  canvas->GetComponent<EscapeOpens>()->panel = nullptr;
  engine::Input::PressKey("escape");
  engine::Input::ReleaseKey("escape");
  Frames(2);
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(panel->activeSelf());
}

}  // namespace
