// ScrollText: a long text in a box that the player scrolls, a line at a time: the mouse wheel
// over it, a drag on it (mouse or finger, the text follows the pointer) and the up and down
// arrow keys (page up and page down a box at a time). Scrolling stops at the first line and at
// the line that shows the end of the text. It works in real time, so it scrolls in a paused
// game, and only while nothing modal outside its panel is up.
#pragma once

#include <optional>

#include "engine/core/behaviour.hpp"
#include "engine/math/math.hpp"

namespace engine {
class Text;
}

namespace kits {

class ScrollText : public engine::Behaviour {
 public:
  void Awake() override;
  void Update() override;

  // Scrolls by `lines` (positive: towards the end) within the text's bounds.
  void Scroll(int lines);
  void ScrollDown();
  void ScrollUp();
  [[nodiscard]] int firstLine() const;
  // The last first line: the one at which the end of the text shows.
  [[nodiscard]] int lastFirstLine() const;

 private:
  engine::Text* Label() const;
  std::optional<float> dragFrom_;
};

}  // namespace kits
