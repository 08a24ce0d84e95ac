// The UI drawing without GL: canvas scaling, rectangles, batching, fill, text layout and the
// pointer's hit test, all read from the draw list the window build would upload.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/core/game_object.hpp"
#include "engine/input/input.hpp"
#include "engine/input/modal.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/canvas_renderer.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/text_layout.hpp"
#include "tests/engine/engine_fixture.hpp"

namespace {

using engine::GameObject;
using engine::PixelSize;
using engine::Rect;
using engine::Vector2;

class CanvasDrawingTest : public enginetest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    canvas = GameObject::Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
  }
  static GameObject* Widget(GameObject* parent, const std::string& name, Vector2 size,
                            Vector2 position = {}, Vector2 anchorMin = {0.5f, 0.5f},
                            Vector2 anchorMax = {0.5f, 0.5f}) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetParent(parent->transform(), false);
    auto* rt = go->AddComponent<engine::RectTransform>();
    rt->sizeDelta = size;
    rt->anchoredPosition = position;
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    return go;
  }

  engine::UiDrawList Draw(PixelSize screen) {
    engine::UiDrawList list;
    engine::CanvasRenderer::Build(screen, &list, nullptr);
    return list;
  }

  // The pixel bounds of a list's vertices.
  static Rect Bounds(const engine::UiDrawList& list, std::size_t firstQuad = 0,
                     std::size_t quads = SIZE_MAX) {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    const auto& v = list.vertices();
    for (std::size_t i = firstQuad * 4; i < v.size() && i < (firstQuad + quads) * 4; ++i) {
      x0 = std::min(x0, v[i].x);
      y0 = std::min(y0, v[i].y);
      x1 = std::max(x1, v[i].x);
      y1 = std::max(y1, v[i].y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
  }

  GameObject* canvas = nullptr;
};

TEST_F(CanvasDrawingTest, TheReferenceLayoutKeepsItsProportionsInAnyWindow) {
  GameObject* panel = Widget(canvas, "Panel", {512, 320});
  GameObject* corner = Widget(canvas, "Corner", {100, 50}, {60, -35}, {0, 1}, {0, 1});
  GameObject* full = Widget(canvas, "Full", {0, 0}, {}, {0, 0}, {1, 1});
  struct Row {
    const char* name;
    PixelSize screen;
    float scale;
  };
  const Row rows[] = {{"reference 16:9", {1280, 720}, 1.0f},
                      {"larger 16:9", {1920, 1080}, 1.5f},
                      // Narrower than the reference: the width sets the scale, so it all fits.
                      {"4:3", {960, 720}, 0.75f},
                      {"4:3 large", {1600, 1200}, 1.25f},
                      // Wider: the height does.
                      {"21:9", {3200, 1440}, 2.0f},
                      {"19.5:9", {2340, 1080}, 1.5f}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto w = static_cast<float>(row.screen.width);
    auto h = static_cast<float>(row.screen.height);
    auto p = engine::CanvasRenderer::Locate(*panel, row.screen);
    ASSERT_TRUE(p);
    EXPECT_NEAR(p->scale, row.scale, 1e-3f);
    // Centred, 512x320 canvas units at the canvas's scale.
    EXPECT_NEAR(p->rect.x + p->rect.width / 2, w / 2, 0.01f);
    EXPECT_NEAR(p->rect.y + p->rect.height / 2, h / 2, 0.01f);
    EXPECT_NEAR(p->rect.width / p->rect.height, 512.f / 320.f, 1e-3f);
    EXPECT_NEAR(p->rect.width, 512.f * row.scale, 0.01f);
    // A top-left anchored widget stays in the top-left corner.
    auto c = engine::CanvasRenderer::Locate(*corner, row.screen);
    EXPECT_NEAR(c->rect.x, 10.f * row.scale, 0.01f);
    EXPECT_NEAR(c->rect.y + c->rect.height, h - 10.f * row.scale, 0.01f);
    auto f = engine::CanvasRenderer::Locate(*full, row.screen);
    EXPECT_NEAR(f->rect.width, w, 0.01f);
    EXPECT_NEAR(f->rect.height, h, 0.01f);
  }
}

TEST_F(CanvasDrawingTest, WidgetsDrawInHierarchyOrderBatchedByTexture) {
  auto sheet = std::make_shared<engine::Texture2D>(64, 64);
  auto sprite = engine::Sprite::Create(sheet, {0, 0, 32, 32}, {0.5f, 0.5f});
  // 100 plain images and labels share the font atlas, then 100 sprites from one sheet.
  for (int i = 0; i < 100; ++i) {
    GameObject* row = Widget(canvas, "Row" + std::to_string(i), {100, 20});
    row->AddComponent<engine::Image>();
    GameObject* label = Widget(row, "Label", {100, 20});
    label->AddComponent<engine::Text>()->text = "x";
  }
  for (int i = 0; i < 100; ++i) {
    Widget(canvas, "Icon" + std::to_string(i), {10, 10})->AddComponent<engine::Image>()->sprite =
        sprite;
  }
  engine::UiDrawList list = Draw({1280, 720});
  ASSERT_EQ(list.commands().size(), 2u);
  EXPECT_EQ(list.quadCount(), 300u);
  EXPECT_EQ(list.commands()[0].texture, engine::Font::Default().atlas().get());
  EXPECT_EQ(list.commands()[1].texture, sheet.get());
  EXPECT_EQ(list.commands()[1].indexCount, 600u);

  // A later canvas with a higher sorting order draws on top, an inactive subtree not at all.
  GameObject* top = GameObject::Create("Top");
  top->AddComponent<engine::Canvas>()->sortingOrder = 5;
  Widget(top, "Cover", {0, 0}, {}, {0, 0}, {1, 1})->AddComponent<engine::Image>()->color =
      engine::Color::red();
  canvas->transform()->Find("Row0")->gameObject()->SetActive(false);
  list = Draw({1280, 720});
  ASSERT_EQ(list.commands().size(), 3u);
  EXPECT_EQ(list.quadCount(), 299u);
  EXPECT_EQ(list.vertices().back().rgba, engine::UiDrawList::Pack(engine::Color::red()));
}

TEST_F(CanvasDrawingTest, FillAmountFillsFromTheLeftAndAHiddenImageDrawsNothing) {
  GameObject* bar = Widget(canvas, "Bar", {480, 16});
  auto* image = bar->AddComponent<engine::Image>();
  for (float fill : {0.25f, 0.5f, 1.0f}) {
    image->fillAmount = fill;
    engine::UiDrawList list = Draw({1280, 720});
    ASSERT_EQ(list.quadCount(), 1u);
    Rect r = Bounds(list);
    EXPECT_FLOAT_EQ(r.x, 640.f - 240.f);
    EXPECT_FLOAT_EQ(r.width, 480.f * fill);
  }
  image->fillAmount = 0.f;
  EXPECT_EQ(Draw({1280, 720}).quadCount(), 0u);
  image->fillAmount = 1.f;
  image->SetEnabled(false);
  EXPECT_EQ(Draw({1280, 720}).quadCount(), 0u);
}

TEST(TextLayout, WrapsAlignsAndNeverDrawsOutsideItsRectangle) {
  engine::Font& font = engine::Font::Default();
  ASSERT_TRUE(font.loaded()) << font.error();
  const Rect box{100, 100, 200, 80};
  engine::TextStyle style;
  style.pixelSize = 16;
  struct Row {
    const char* name;
    const char* text;
    engine::Text::Anchor alignment;
    int lines;
  };
  const Row rows[] = {
      {"one short line", "Loading...", engine::Text::Anchor::MiddleCenter, 1},
      {"wrapped at words", "the quick brown fox jumps over the lazy dog again",
       engine::Text::Anchor::UpperLeft, 3},
      {"newlines kept, empty one too", "a\n\nb", engine::Text::Anchor::LowerRight, 3},
      {"cut to the height", "1\n2\n3\n4\n5\n6\n7\n8", engine::Text::Anchor::UpperLeft, 4},
      {"a long word breaks by letter", "Supercalifragilisticexpialidocious-and-more",
       engine::Text::Anchor::MiddleLeft, 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    engine::UiDrawList list;
    style.alignment = row.alignment;
    EXPECT_EQ(engine::DrawText(list, font, row.text, style, box), row.lines);
    ASSERT_GT(list.quadCount(), 0u);
    for (const engine::UiVertex& v : list.vertices()) {
      EXPECT_GE(v.x, box.x);
      EXPECT_LE(v.x, box.x + box.width);
      EXPECT_GE(v.y, box.y);
      EXPECT_LE(v.y, box.y + box.height);
    }
  }
  // A line taller than the rectangle is not drawn at all.
  engine::UiDrawList none;
  EXPECT_EQ(engine::DrawText(none, font, "tall", style, {0, 0, 200, 8}), 0);
  EXPECT_EQ(none.quadCount(), 0u);
  // Left, centre and right alignment move the same line across the box.
  auto left = [&](engine::Text::Anchor anchor) {
    engine::UiDrawList list;
    style.alignment = anchor;
    engine::DrawText(list, font, "Hi", style, box);
    float x = 1e9f;
    for (const auto& v : list.vertices()) x = std::min(x, v.x);
    return x;
  };
  float l = left(engine::Text::Anchor::MiddleLeft);
  float c = left(engine::Text::Anchor::MiddleCenter);
  float r = left(engine::Text::Anchor::MiddleRight);
  EXPECT_LT(l, box.x + 5);
  EXPECT_GT(c, l + 50);
  EXPECT_GT(r, c + 50);
}

TEST(TextLayout, ColourTagsTintTheirLettersAndUnknownTagsStayText) {
  engine::Font& font = engine::Font::Default();
  engine::TextStyle style;
  style.color = engine::Color::white();
  engine::UiDrawList list;
  engine::DrawText(list, font, "a<color=#ff0000>b</color>c", style, {0, 0, 400, 50});
  ASSERT_EQ(list.quadCount(), 3u);
  auto colourOf = [&](std::size_t quad) { return list.vertices()[quad * 4].rgba; };
  EXPECT_EQ(colourOf(0), engine::UiDrawList::Pack(engine::Color::white()));
  EXPECT_EQ(colourOf(1), engine::UiDrawList::Pack(engine::Color::red()));
  EXPECT_EQ(colourOf(2), engine::UiDrawList::Pack(engine::Color::white()));
  engine::UiDrawList plain;
  engine::DrawText(plain, font, "<nope>", style, {0, 0, 400, 50});
  EXPECT_EQ(plain.quadCount(), 6u);
}

TEST(TextLayout, AMissingFontIsOneErrorLineAndVisibleBoxes) {
  auto log = std::make_shared<engine::CaptureLogSink>();
  engine::Debug::AddSink(log);
  engine::Font broken("/nonexistent/font.ttf");
  engine::Debug::RemoveSink(log);
  EXPECT_FALSE(broken.loaded());
  EXPECT_TRUE(log->ContainsPart("font /nonexistent/font.ttf cannot be read"));
  engine::UiDrawList list;
  engine::TextStyle style;
  EXPECT_EQ(engine::DrawText(list, broken, "ab c", style, {0, 0, 400, 50}), 1);
  EXPECT_EQ(list.quadCount(), 3u);  // a box per letter, none for the space
}

class PointerTest : public CanvasDrawingTest {
 protected:
  void SetUp() override {
    CanvasDrawingTest::SetUp();
    engine::EventSystem::SetScreen(PixelSize{1280, 720});
    ok = Widget(canvas, "Ok", {200, 100});
    ok->AddComponent<engine::Image>();
    okButton = ok->AddComponent<engine::Button>();
    okButton->onClick.AddListener([this] { ++clicks; });
    // A label on the button belongs to it: pressing the label presses the button.
    Widget(ok, "Label", {200, 100})->AddComponent<engine::Text>()->text = "OK";
  }
  static void Tap(Vector2 down, Vector2 up) {
    engine::EventSystem::PointerDown(down);
    engine::EventSystem::PointerUp(up);
  }

  GameObject* ok = nullptr;
  engine::Button* okButton = nullptr;
  int clicks = 0;
};

TEST_F(PointerTest, PressAndReleaseOnTheSameButtonIsAClick) {
  const Vector2 centre{640, 360};
  engine::EventSystem::PointerDown(centre);
  EXPECT_TRUE(okButton->pointerDown);
  EXPECT_EQ(okButton->stateColor(), okButton->pressedColor);
  engine::EventSystem::PointerUp(centre);
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(okButton->pointerDown);

  Tap(centre, {10, 10});        // released elsewhere
  Tap({10, 10}, centre);        // pressed elsewhere
  Tap({541, 311}, {739, 409});  // both inside, near opposite corners
  EXPECT_EQ(clicks, 2);
}

TEST_F(PointerTest, ACoveredDisabledOrModalBlockedButtonTakesNoClick) {
  const Vector2 centre{640, 360};
  GameObject* cover = Widget(canvas, "Cover", {50, 50});
  auto* coverImage = cover->AddComponent<engine::Image>();
  EXPECT_EQ(engine::EventSystem::Raycast(centre), cover);
  Tap(centre, centre);
  EXPECT_EQ(clicks, 0);
  // A graphic that is no raycast target lets the pointer through.
  coverImage->raycastTarget = false;
  Tap(centre, centre);
  EXPECT_EQ(clicks, 1);

  okButton->interactable = false;
  Tap(centre, centre);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(okButton->stateColor(), okButton->disabledColor);
  okButton->interactable = true;

  // A full-screen overlay takes every touch; its own button still works.
  GameObject* overlay = GameObject::Create("Overlay");
  engine::Modal::Push(overlay);
  Tap(centre, centre);
  EXPECT_EQ(clicks, 1);
  engine::Modal::Pop(overlay);
  Tap(centre, centre);
  EXPECT_EQ(clicks, 2);
}

TEST_F(PointerTest, ScriptedClicksArriveAsPressThenReleaseOnLaterFrames) {
  engine::EventSystem::QueueClick({640, 360});
  engine::EventSystem::PlayQueued();
  EXPECT_TRUE(okButton->pointerDown);
  EXPECT_EQ(clicks, 0);
  engine::EventSystem::PlayQueued();
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(engine::EventSystem::hasQueued());
}

TEST_F(PointerTest, ASliderFollowsThePointerWhileHeld) {
  GameObject* volume = Widget(canvas, "Volume", {400, 20}, {0, -200});
  auto* slider = volume->AddComponent<engine::Slider>();
  slider->minValue = 0.f;
  slider->maxValue = 10.f;
  // The slider's rectangle runs from x 440 to 840 at y 150..170 (bottom-left origin).
  engine::EventSystem::PointerDown({540, 160});
  EXPECT_NEAR(slider->value(), 2.5f, 1e-4f);
  engine::EventSystem::PointerMove({940, 300});  // past the end: the maximum
  EXPECT_NEAR(slider->value(), 10.f, 1e-4f);
  engine::EventSystem::PointerUp({940, 300});
  engine::EventSystem::PointerMove({440, 160});  // no longer held
  EXPECT_NEAR(slider->value(), 10.f, 1e-4f);
  slider->interactable = false;
  engine::EventSystem::PointerDown({640, 160});
  EXPECT_NEAR(slider->value(), 10.f, 1e-4f);
}

// Fingers go through the input, as live touches, scenario fingers and replays do.
class FingersTest : public PointerTest {
 protected:
  void SetUp() override {
    PointerTest::SetUp();
    // Ok sits at x 540..740, y 310..410; Back beside it at x 840..1040.
    GameObject* back = Widget(canvas, "Back", {200, 100}, {300, 0});
    back->AddComponent<engine::Image>();
    backButton = back->AddComponent<engine::Button>();
    backButton->onClick.AddListener([this] { ++backClicks; });
    // A stick's area bottom left: a raycast target that is no button.
    Widget(canvas, "Stick", {200, 200}, {-480, -220})->AddComponent<engine::Image>();
  }

  static inline const Vector2 kOk{640, 360};
  static inline const Vector2 kBack{940, 360};
  static inline const Vector2 kStick{160, 140};
  engine::Button* backButton = nullptr;
  int backClicks = 0;
};

TEST_F(FingersTest, ASecondFingerClicksAButtonWhileTheFirstHoldsTheStick) {
  engine::Input::SetTouch(1, kStick);
  engine::Input::SetTouch(1, kStick + Vector2(40, 10));
  engine::Input::SetTouch(2, kOk);
  EXPECT_TRUE(okButton->pointerDown);
  engine::Input::EndTouch(2);
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(okButton->pointerDown);
  // The stick's finger goes on, lifts, and clicks nothing.
  engine::Input::SetTouch(1, kStick);
  engine::Input::EndTouch(1);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(backClicks, 0);
}

TEST_F(FingersTest, TwoFingersHoldTwoButtonsAndEachReleaseClicksItsOwn) {
  for (const bool okFirst : {true, false}) {
    SCOPED_TRACE(okFirst ? "Ok released first" : "Back released first");
    clicks = backClicks = 0;
    engine::Input::SetTouch(1, kOk);
    engine::Input::SetTouch(2, kBack);
    EXPECT_TRUE(okButton->pointerDown);
    EXPECT_TRUE(backButton->pointerDown);
    engine::Input::EndTouch(okFirst ? 1 : 2);
    EXPECT_EQ(clicks, okFirst ? 1 : 0);
    EXPECT_EQ(backClicks, okFirst ? 0 : 1);
    // The other button is still held by its own finger.
    EXPECT_EQ((okFirst ? backButton : okButton)->pointerDown, true);
    engine::Input::EndTouch(okFirst ? 2 : 1);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(backClicks, 1);
  }
}

TEST_F(FingersTest, AFingerThatSlidesOffItsButtonClicksNothing) {
  engine::Input::SetTouch(1, kOk);
  engine::Input::SetTouch(1, kBack);  // over the other button: it does not take the press
  EXPECT_FALSE(okButton->pointerDown);
  EXPECT_FALSE(backButton->pointerDown);
  engine::Input::SetTouch(1, {10, 700});
  engine::Input::EndTouch(1);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(backClicks, 0);
  // Back onto its button before the lift, it clicks after all.
  engine::Input::SetTouch(1, kOk);
  engine::Input::SetTouch(1, {10, 700});
  engine::Input::SetTouch(1, kOk + Vector2(50, 20));
  EXPECT_TRUE(okButton->pointerDown);
  engine::Input::EndTouch(1);
  EXPECT_EQ(clicks, 1);
}

TEST_F(FingersTest, AButtonHeldByOnePointerTakesNoSecondPress) {
  // The mouse's release does not let go of a finger's button, nor a finger's of the mouse's.
  engine::Input::SetTouch(1, kOk);
  engine::EventSystem::PointerDown(kBack);
  engine::EventSystem::PointerUp(kOk);
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(okButton->pointerDown);
  engine::EventSystem::PointerDown(kBack);
  engine::Input::EndTouch(1);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(backButton->pointerDown);
  engine::EventSystem::PointerUp(kBack);
  EXPECT_EQ(backClicks, 1);

  // A mouse press and a finger on the same button (a touch screen's echo of its first finger as
  // an older recording keeps it), or two fingers on it: one click, on the first one's release.
  clicks = 0;
  engine::EventSystem::PointerDown(kOk);
  engine::Input::SetTouch(1, kOk);
  engine::Input::SetTouch(2, kOk);
  engine::EventSystem::PointerUp(kOk);
  engine::Input::EndTouch(1);
  engine::Input::EndTouch(2);
  EXPECT_EQ(clicks, 1);
}

TEST_F(FingersTest, ASliderFollowsTheFingerThatGrabbedIt) {
  GameObject* volume = Widget(canvas, "Volume", {400, 20}, {0, -200});
  auto* slider = volume->AddComponent<engine::Slider>();
  slider->minValue = 0.f;
  slider->maxValue = 10.f;
  engine::Input::SetTouch(1, kStick);
  engine::Input::SetTouch(2, {540, 160});
  EXPECT_NEAR(slider->value(), 2.5f, 1e-4f);
  engine::Input::SetTouch(1, {200, 160});  // the other finger moves: the slider stays
  engine::Input::SetTouch(3, {800, 160});  // and a third on the held slider takes nothing
  EXPECT_NEAR(slider->value(), 2.5f, 1e-4f);
  engine::Input::SetTouch(2, {740, 160});
  EXPECT_NEAR(slider->value(), 7.5f, 1e-4f);
  engine::Input::EndTouch(2);
  engine::Input::SetTouch(3, {640, 160});
  EXPECT_NEAR(slider->value(), 7.5f, 1e-4f);
}

}  // namespace
