// Text: a UI label. The window build draws it with the UI font at fontSize canvas units,
// aligned in its rectangle, wrapped at word boundaries to the rectangle's width (a word wider than
// the rectangle breaks between letters) and cut to the lines that fit its height, so nothing is
// drawn outside the rectangle. Rich text: <color=#rrggbb[aa]>...</color>, <b>, <i> and <size>
// tags are read (colour applies; the others keep the plain face).
#pragma once

#include <string>

#include "engine/core/field_codec.hpp"
#include "engine/ui/graphic.hpp"

namespace engine {

class Text : public Graphic {
 public:
  Text() { color = Color(0.196f, 0.196f, 0.196f, 1.0f); }

  enum class Anchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
  };

  std::string text;
  int fontSize = 14;
  // Labels are centred in their rectangle unless told otherwise.
  Anchor alignment = Anchor::MiddleCenter;
  bool wrap = true;
  bool richText = true;
  float lineSpacing = 1.0f;
  // Scrolled by the player (a long text in a panel): lines below the box are reached by scrolling
  // and are no overflow. firstLine is the line at the top of the box.
  bool scrollable = false;
  int firstLine = 0;

  void SetText(std::string value) { text = std::move(value); }
};

}  // namespace engine

ROBOCITY_ENUM_NAMES(engine::Text::Anchor, {"UpperLeft", engine::Text::Anchor::UpperLeft},
                    {"UpperCenter", engine::Text::Anchor::UpperCenter},
                    {"UpperRight", engine::Text::Anchor::UpperRight},
                    {"MiddleLeft", engine::Text::Anchor::MiddleLeft},
                    {"MiddleCenter", engine::Text::Anchor::MiddleCenter},
                    {"MiddleRight", engine::Text::Anchor::MiddleRight},
                    {"LowerLeft", engine::Text::Anchor::LowerLeft},
                    {"LowerCenter", engine::Text::Anchor::LowerCenter},
                    {"LowerRight", engine::Text::Anchor::LowerRight});
