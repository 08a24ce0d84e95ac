// Text layout: a label's lines in its rectangle (see Text for the rules: alignment, word wrap,
// lines cut to the height, rich-text colour tags) as glyph quads from the font atlas.
#pragma once

#include <string_view>

#include "engine/ui/font.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_draw_list.hpp"

namespace engine {

struct TextStyle {
  int pixelSize = 14;
  Color color = Color::white();
  Text::Anchor alignment = Text::Anchor::MiddleCenter;
  bool wrap = true;
  bool richText = true;
  float lineSpacing = 1.0f;
  // The first line drawn (a text scrolled down).
  int firstLine = 0;
};

struct TextMeasure {
  int lines = 0;       // lines the text breaks into
  int fitting = 0;     // whole lines the rectangle's height holds, at most `lines`
  float widest = 0.f;  // pixels
  float lineHeight = 0.f;
};

// How the text lays out in `rect`: it overflows when it has more lines than fit or (not wrapped)
// a line wider than the rectangle.
[[nodiscard]] TextMeasure MeasureText(Font& font, std::string_view text, const TextStyle& style,
                                      Rect rect);

// Appends the text's glyphs inside `rect` (screen pixels, bottom-left origin); nothing is drawn
// outside it. Returns the number of lines drawn.
int DrawText(UiDrawList& out, Font& font, std::string_view text, const TextStyle& style, Rect rect);

}  // namespace engine
