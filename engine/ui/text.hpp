// Text: a UI label.
#pragma once

#include <string>

#include "engine/ui/graphic.hpp"

namespace engine {

class Text : public Graphic {
 public:
  Text() { color = Color(0.196f, 0.196f, 0.196f, 1.0f); }

  std::string text;
  int fontSize = 14;

  void SetText(std::string value) { text = std::move(value); }
};

}  // namespace engine
