/*
 * Casts one ray per LateUpdate and drives the whole mark from its result. The ray starts at
 * aimFrom, or at the main camera when that is empty, and TaggedOwner turns the hit into target_,
 * which then decides colour and size. Only with aimFrom set does FollowAim also move the image.
 * Awake has to record the image's size first, since later frames compute from it.
 */
#include "kits/effects/crosshair.hpp"

#include <algorithm>

#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/camera.hpp"
#include "engine/ui/canvas_renderer.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"

namespace kits {

ROBOCITY_REGISTER(Crosshair, t) {
  t.Field("aimFrom", &Crosshair::aimFrom)
      .Field("range", &Crosshair::range)
      .Field("targetTags", &Crosshair::targetTags)
      .Field("normalColor", &Crosshair::normalColor)
      .Field("targetColor", &Crosshair::targetColor)
      .Field("targetScale", &Crosshair::targetScale);
}

// Growth is worked out from this recorded size, so it does not pile up: a width of 40 at
// targetScale 1.25 shows as 50 on every aimed frame.
void Crosshair::Awake() {
  if (auto* rect = gameObject()->GetComponent<engine::RectTransform>()) baseSize_ = rect->sizeDelta;
}

// Climbs from the hit object through its parents and returns the nearest one with a listed tag,
// which need not be the root. A null object gives null.
engine::GameObject* Crosshair::TaggedOwner(engine::GameObject* object) const {
  // A hit on a wheel or an arm counts for the robot or car it belongs to.
  for (engine::Transform* t = object != nullptr ? object->transform() : nullptr; t != nullptr;
       t = t->parent()) {
    const std::string& tag = t->gameObject()->tag();
    if (std::find(targetTags.begin(), targetTags.end(), tag) != targetTags.end()) {
      return t->gameObject();
    }
  }
  return nullptr;
}

void Crosshair::LateUpdate() {
  const engine::Transform* eye = nullptr;
  if (const engine::GameObject* from = aimFrom.Get()) {
    eye = from->transform();
  } else if (const engine::Camera* camera = engine::Camera::main()) {
    eye = camera->transform();
  }
  // Cleared before the early return, so target() does not go on reporting an old object when there
  // is nothing to aim from.
  target_ = {};
  if (eye == nullptr) return;
  engine::RaycastHit hit;
  // Only the first surface counts: an untagged wall in front hides a tagged object behind it.
  const bool struck = engine::Physics::Raycast(eye->position(), eye->forward(), hit, range, layers,
                                               engine::QueryTriggerInteraction::Ignore);
  if (struck) {
    if (engine::GameObject* owner = TaggedOwner(hit.gameObject())) {
      target_ = engine::Ref<engine::GameObject>(owner);
    }
  }
  if (aimFrom.Get() != nullptr) {
    // With nothing struck, the far end of the ray stands in as the aim point.
    FollowAim(struck ? hit.point : eye->position() + eye->forward() * range);
  }
  const bool aimed = target_.Get() != nullptr;
  if (auto* mark = gameObject()->GetComponent<engine::Graphic>()) {
    mark->color = aimed ? targetColor : normalColor;
  }
  if (auto* rect = gameObject()->GetComponent<engine::RectTransform>()) {
    rect->sizeDelta = aimed ? baseSize_ * targetScale : baseSize_;
  }
}

void Crosshair::FollowAim(engine::Vector3 aimPoint) {
  const engine::Camera* camera = engine::Camera::main();
  auto screen = engine::EventSystem::screen();
  auto* rect = gameObject()->GetComponent<engine::RectTransform>();
  if (camera == nullptr || !screen || rect == nullptr) return;
  const engine::Vector3 seen = camera->WorldToScreenPoint(aimPoint, screen->width, screen->height);
  if (seen.z <= 0.0f) return;  // behind the camera: leave the mark where it was
  auto placed = engine::CanvasRenderer::Locate(*gameObject(), *screen);
  // Written as a negation so that NaN is turned away along with zero and negatives, as the scale
  // is divided by below.
  if (!placed || !(placed->scale > 0.0f)) return;
  const engine::Vector2 centre{placed->rect.x + placed->rect.width * 0.5f,
                               placed->rect.y + placed->rect.height * 0.5f};
  // Moves by the remaining offset rather than to an absolute place, so the anchors need not be
  // known. The offset is in screen pixels: 30 pixels at scale 2 become 15 units.
  rect->anchoredPosition =
      rect->anchoredPosition + (engine::Vector2(seen.x, seen.y) - centre) / placed->scale;
}

}  // namespace kits
