/*
 * Scrolls the Text on the same object by changing its firstLine. Keys, wheel and drag are read in
 * Update and all end in Scroll, which clamps to 0..lastFirstLine(). That limit is measured anew on
 * each call, so it follows changes of text, font size or box. Between frames only dragFrom_ is
 * kept: the pointer height up to which a running drag has been turned into lines.
 */
#include "kits/ui/scroll_text.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/input/input.hpp"
#include "engine/input/modal.hpp"
#include "engine/ui/font.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/text_layout.hpp"
#include "kits/controls/screen_area.hpp"

namespace kits {

ROBOCITY_REGISTER(ScrollText, t) {
  t.Method("ScrollDown", &ScrollText::ScrollDown).Method("ScrollUp", &ScrollText::ScrollUp);
}

namespace {

bool Inside(engine::Vector2 p, const engine::Rect& r) {
  return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height;
}

}  // namespace

engine::Text* ScrollText::Label() const {
  return GetComponent<engine::Text>();
}

void ScrollText::Awake() {
  if (engine::Text* text = Label()) text->scrollable = true;
}

int ScrollText::firstLine() const {
  const engine::Text* text = Label();
  return text != nullptr ? text->firstLine : 0;
}

int ScrollText::lastFirstLine() const {
  const engine::Text* text = Label();
  auto area = ScreenArea(*gameObject());
  // A limit of 0 makes Scroll go back to the first line.
  if (text == nullptr || !area) return 0;
  engine::TextStyle style;
  style.pixelSize = static_cast<int>(std::lround(static_cast<float>(text->fontSize) * area->scale));
  style.wrap = text->wrap;
  style.richText = text->richText;
  style.lineSpacing = text->lineSpacing;
  const engine::TextMeasure m =
      engine::MeasureText(engine::Font::Default(), text->text, style, area->rect);
  // With 30 lines of which 12 fit, the last first line is 18; a text shorter than its box gives 0,
  // not a negative limit.
  return std::max(0, m.lines - m.fitting);
}

void ScrollText::Scroll(int lines) {
  engine::Text* text = Label();
  if (text == nullptr) return;
  text->firstLine = std::clamp(text->firstLine + lines, 0, lastFirstLine());
}

void ScrollText::ScrollDown() {
  Scroll(1);
}

void ScrollText::ScrollUp() {
  Scroll(-1);
}

void ScrollText::Update() {
  engine::Text* text = Label();
  if (text == nullptr || engine::Modal::Blocks(gameObject())) {
    // Dropping the drag here means a still-held button does not carry on scrolling once the block
    // ends; a new press is needed.
    dragFrom_.reset();
    return;
  }
  if (engine::Input::GetKeyDown("down")) Scroll(1);
  if (engine::Input::GetKeyDown("up")) Scroll(-1);
  auto area = ScreenArea(*gameObject());
  if (!area) return;
  engine::TextStyle style;
  style.pixelSize = static_cast<int>(std::lround(static_cast<float>(text->fontSize) * area->scale));
  style.lineSpacing = text->lineSpacing;
  // One letter is enough here, as only the line height and the number of lines the box holds are
  // used.
  const engine::TextMeasure m =
      engine::MeasureText(engine::Font::Default(), "X", style, area->rect);
  // A page keeps one line of overlap: 12 fitting lines move by 11, and a tiny box still moves by
  // 1.
  const int page = std::max(1, m.fitting - 1);
  if (engine::Input::GetKeyDown("pagedown")) Scroll(page);
  if (engine::Input::GetKeyDown("pageup")) Scroll(-page);

  const engine::Vector3 mouse = engine::Input::mousePosition();
  const engine::Vector2 pointer{mouse.x, mouse.y};
  const float wheel = engine::Input::GetAxisRaw("Mouse ScrollWheel");
  if (wheel != 0.f && Inside(pointer, area->rect)) {
    Scroll(wheel > 0.f ? -1 : 1);
  }
  // A drag: the text follows the pointer, a line for each line height it moves.
  const bool held = engine::Input::GetMouseButton(0);
  // A drag starts only on the frame of a press inside the box; after that the pointer may leave
  // it.
  if (held && !dragFrom_ && engine::Input::GetMouseButtonDown(0) && Inside(pointer, area->rect)) {
    dragFrom_ = pointer.y;
  } else if (!held) {
    dragFrom_.reset();
  }
  if (dragFrom_ && m.lineHeight > 0.f) {
    const float moved = pointer.y - *dragFrom_;
    // The cast drops the fraction: with a line height of 20, a move of 50 scrolls 2 lines and
    // advances dragFrom_ by 40, leaving 10 for later frames.
    const auto lines = static_cast<int>(moved / m.lineHeight);
    if (lines != 0) {
      Scroll(lines);
      *dragFrom_ += static_cast<float>(lines) * m.lineHeight;
    }
  }
}

}  // namespace kits
