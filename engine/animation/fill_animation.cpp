/*
 * Advances the fillAmount of the Image on the same object a little each Update; the progress lives
 * in the image itself, so a fill set from elsewhere is where the clip carries on.
 */
#include "engine/animation/fill_animation.hpp"

#include <cmath>

#include "engine/animation/animator.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/time.hpp"
#include "engine/ui/image.hpp"

namespace engine {

ROBOCITY_REGISTER(FillAnimation, t) {
  t.Field("clipLength", &FillAnimation::clipLength)
      .Field("speedParameter", &FillAnimation::speedParameter)
      .Field("loop", &FillAnimation::loop);
}

void FillAnimation::Update() {
  auto* image = gameObject()->GetComponent<Image>();
  if (image == nullptr || !(clipLength > 0.0f)) return;
  float speed = 1.0f;
  if (const auto* animator = gameObject()->GetComponent<Animator>()) {
    // A disabled animator freezes the fill; with no animator at all it runs at speed 1.
    if (!animator->isActiveAndEnabled()) return;
    speed = animator->speed;
    if (!speedParameter.empty()) speed *= animator->GetFloat(speedParameter);
  }
  float fill = image->fillAmount + Time::deltaTime() * speed / clipLength;
  if (loop) {
    // Wraps both ways: 1.25 becomes 0.25, and with a negative speed -0.25 becomes 0.75.
    fill -= std::floor(fill);
  } else {
    fill = Mathf::Clamp01(fill);
  }
  image->fillAmount = fill;
}

}  // namespace engine
