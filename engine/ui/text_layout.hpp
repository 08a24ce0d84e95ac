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
};

// Appends the text's glyphs inside `rect` (screen pixels, bottom-left origin); nothing is drawn
// outside it. Returns the number of lines drawn.
int DrawText(UiDrawList& out, Font& font, std::string_view text, const TextStyle& style, Rect rect);

}  // namespace engine
