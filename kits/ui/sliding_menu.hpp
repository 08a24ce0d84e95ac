// SlidingMenu: a panel that slides on and off the screen (a side menu, a drawer of options)
// between the anchored positions `hiddenPosition` and `shownPosition` of its RectTransform, in
// `duration` seconds of real time so it also slides while the game is paused, easing in and out.
// Show, Hide and Toggle are for buttons; the panel's object stays active so its slide is seen,
// and its buttons are out of reach once it has slid off the screen.
#pragma once

#include "engine/core/behaviour.hpp"
#include "engine/math/math.hpp"

namespace kits {

class SlidingMenu : public engine::Behaviour {
 public:
  engine::Vector2 hiddenPosition{-400.0f, 0.0f};
  engine::Vector2 shownPosition;
  float duration = 0.3f;
  bool startShown = false;

  void Show();
  void Hide();
  void Toggle();
  [[nodiscard]] bool shown() const { return shown_; }
  // Between the two positions right now.
  [[nodiscard]] bool moving() const { return progress_ != (shown_ ? 1.0f : 0.0f); }

  void Start() override;
  void Update() override;

 private:
  void Place();
  bool shown_ = false;
  float progress_ = 0.0f;  // 0 hidden .. 1 shown
};

}  // namespace kits
