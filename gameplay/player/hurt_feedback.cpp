/*
 * Watches the hit points of a list of bodies and turns a drop into a fading tint on the edge
 * images plus an optional sound. Each Update compares readings with the previous frame's, lets
 * Flash set the deadlines, then derives one alpha from the time left and writes it to the edges.
 */
#include "gameplay/player/hurt_feedback.hpp"

#include <algorithm>

#include "engine/audio/audio_source.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/time.hpp"
#include "engine/ui/image.hpp"
#include "gameplay/damage/damage_manager.hpp"

namespace gameplay {

ROBOCITY_REGISTER(HurtFeedback, t) {
  t.Field("bodies", &HurtFeedback::bodies)
      .Field("edges", &HurtFeedback::edges)
      .Field("sound", &HurtFeedback::sound)
      .Field("showFor", &HurtFeedback::showFor)
      .Field("strength", &HurtFeedback::strength)
      .Field("soundGap", &HurtFeedback::soundGap);
}

void HurtFeedback::Update() {
  const double now = engine::Time::unscaledTime();
  // A new slot starts at -1, meaning no reading yet, so a body's first reading is stored without a
  // flash.
  lastHp_.resize(bodies.size(), -1);
  for (std::size_t i = 0; i < bodies.size(); ++i) {
    const DamageManager* health = bodies[i].Get();
    if (health == nullptr) continue;
    if (health->gameObject()->activeInHierarchy() && lastHp_[i] >= 0 && health->hp < lastHp_[i]) {
      Flash(now);
    }
    // Stored for inactive bodies too, so health lost while hidden causes no flash on return.
    lastHp_[i] = health->hp;
  }
  float alpha = 0.0f;
  if (flashUntil_ > 0) {
    alpha = strength * static_cast<float>(std::max(0.0, flashUntil_ - now) / showFor);
    if (now >= flashUntil_) flashUntil_ = -1;
  }
  for (const auto& edge : edges) {
    engine::Image* image = edge.Get();
    if (image == nullptr || image->color.a == alpha) continue;
    image->color.a = alpha;
    image->gameObject()->SetActive(alpha > 0.0f);
  }
}

void HurtFeedback::Flash(double now) {
  flashUntil_ = now + showFor;
  if (!sound || now < quietUntil_) return;
  quietUntil_ = now + soundGap;
  if (auto* source = GetComponent<engine::AudioSource>()) source->PlayOneShot(sound);
}

}  // namespace gameplay
