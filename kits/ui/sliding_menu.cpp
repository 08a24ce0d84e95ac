/*
 * Moves a panel by a progress value from 0 to 1. Show, Hide and Toggle only set the wanted state;
 * Update then steps the progress towards it and Place turns that into a position, so a change
 * midway slides back from where the panel is.
 */
#include "kits/ui/sliding_menu.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/time.hpp"
#include "engine/ui/rect_transform.hpp"

namespace kits {

ROBOCITY_REGISTER(SlidingMenu, t) {
  t.Field("hiddenPosition", &SlidingMenu::hiddenPosition)
      .Field("shownPosition", &SlidingMenu::shownPosition)
      .Field("duration", &SlidingMenu::duration)
      .Field("startShown", &SlidingMenu::startShown)
      .Method("Show", &SlidingMenu::Show)
      .Method("Hide", &SlidingMenu::Hide)
      .Method("Toggle", &SlidingMenu::Toggle);
}

void SlidingMenu::Start() {
  shown_ = startShown;
  progress_ = startShown ? 1.0f : 0.0f;
  Place();
}

void SlidingMenu::Show() {
  shown_ = true;
}

void SlidingMenu::Hide() {
  shown_ = false;
}

void SlidingMenu::Toggle() {
  shown_ = !shown_;
}

void SlidingMenu::Update() {
  const float goal = shown_ ? 1.0f : 0.0f;
  if (progress_ == goal) return;
  // With a duration of 0.3, a frame of 0.03 seconds covers a tenth of the way; a duration of zero
  // or less gets there in one update.
  const float step = duration > 0.0f ? engine::Time::unscaledDeltaTime() / duration : 1.0f;
  progress_ = engine::Mathf::MoveTowards(progress_, goal, step);
  Place();
}

void SlidingMenu::Place() {
  auto* rect = gameObject()->GetComponent<engine::RectTransform>();
  if (rect == nullptr) return;
  // Smoothstep: starts and ends gently.
  const float t = progress_ * progress_ * (3.0f - 2.0f * progress_);
  rect->anchoredPosition = engine::Vector2::Lerp(hiddenPosition, shownPosition, t);
}

}  // namespace kits
