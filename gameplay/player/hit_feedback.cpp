/*
 * Watches the hit counter shared by DamageManager and, when it moves, shows a marker on the screen
 * and tints the meshes of whatever was hurt. Each effect stores the real time at which it ends,
 * and LateUpdate compares these with the clock to undo it. flashes_ holds the original look of
 * each tinted mesh, so entries must leave it only through EndFlashes, which restores them.
 */
#include "gameplay/player/hit_feedback.hpp"

#include <algorithm>

#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/platform/application.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/ui/canvas_renderer.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "gameplay/damage/damage_manager.hpp"

namespace gameplay {

ROBOCITY_REGISTER(HitFeedback, t) {
  t.Field("marker", &HitFeedback::marker)
      .Field("crosshair", &HitFeedback::crosshair)
      .Field("showFor", &HitFeedback::showFor)
      .Field("hitColor", &HitFeedback::hitColor)
      .Field("killColor", &HitFeedback::killColor)
      .Field("flashFor", &HitFeedback::flashFor)
      .Field("flashColor", &HitFeedback::flashColor)
      .Field("flashStrength", &HitFeedback::flashStrength);
}

void HitFeedback::Start() {
  // Hits landed before this game began are not this game's.
  seenHits_ = DamageManager::state.playerHits;
}

void HitFeedback::LateUpdate() {
  const double now = engine::Time::unscaledTime();
  const auto& shared = DamageManager::state;
  // Only a change in the count matters, so several hits within one frame give a single marker and
  // flash, for the last of them.
  if (shared.playerHits != seenHits_) {
    seenHits_ = shared.playerHits;
    markerUntil_ = now + showFor;
    ShowMarker(shared.lastPlayerHitAt, shared.lastPlayerHitKilled);
    // A wreck already gone has nothing left to flash.
    if (const DamageManager* hurt = shared.lastPlayerHit.Get())
      Flash(*hurt->gameObject(), now + flashFor);
  }
  if (markerUntil_ >= 0.0 && now >= markerUntil_) {
    // The value -1 means no marker is pending, so it is hidden once and not on every later frame.
    markerUntil_ = -1.0;
    if (engine::GameObject* shown = marker.Get()) shown->SetActive(false);
  }
  EndFlashes(now);
}

void HitFeedback::OnDisable() {
  // No LateUpdate will follow while disabled, so an infinite time expires every flash now and no
  // mesh stays tinted.
  EndFlashes(INFINITY);
}

void HitFeedback::ShowMarker(engine::Vector3 struck, bool killed) {
  engine::GameObject* mark = marker.Get();
  if (mark == nullptr) return;
  auto* rect = mark->GetComponent<engine::RectTransform>();
  if (rect == nullptr) return;
  const engine::GameObject* aim = crosshair.Get();
  if (aim != nullptr && aim->activeInHierarchy()) {
    // Copying the anchored position lines the two up only if both share the same parent and
    // anchors.
    if (const auto* aimRect = aim->GetComponent<engine::RectTransform>())
      rect->anchoredPosition = aimRect->anchoredPosition;
  } else {
    // No gun out: the marker goes over what the blow struck, when it is in front of the camera.
    rect->anchoredPosition = {};
    // The offset is zeroed and the marker shown first, so that Locate measures where a zero offset
    // puts it.
    mark->SetActive(true);
    const engine::Camera* camera = engine::Camera::main();
    const engine::PixelSize screen = engine::EventSystem::screen().value_or(
        engine::PixelSize{engine::Screen::width, engine::Screen::height});
    const auto placed = engine::CanvasRenderer::Locate(*mark, screen);
    if (camera != nullptr && placed && placed->scale > 0.0f) {
      const engine::Vector3 seen = camera->WorldToScreenPoint(struck, screen.width, screen.height);
      // A point behind the camera or nearer than its near plane leaves the marker at the zero
      // offset.
      if (seen.z > camera->nearClipPlane) {
        const engine::Vector2 centre{placed->rect.x + placed->rect.width * 0.5f,
                                     placed->rect.y + placed->rect.height * 0.5f};
        // Screen pixels are turned into canvas units: from a centre of (960, 540) to a hit at
        // (1160, 640) at scale 2, the offset is (100, 50).
        rect->anchoredPosition = (engine::Vector2(seen.x, seen.y) - centre) / placed->scale;
      }
    }
  }
  const engine::Color color = killed ? killColor : hitColor;
  for (engine::Image* stroke : mark->GetComponentsInChildren<engine::Image>(true))
    stroke->color = color;
  mark->SetActive(true);
}

void HitFeedback::Flash(const engine::GameObject& hurt, double until) {
  for (engine::MeshRenderer* renderer : hurt.GetComponentsInChildren<engine::MeshRenderer>()) {
    if (!renderer->enabled()) continue;
    auto same = std::find_if(flashes_.begin(), flashes_.end(),
                             [&](const Tint& t) { return t.renderer.Get() == renderer; });
    if (same != flashes_.end()) {
      same->until = until;  // already tinted: it keeps its own colour to go back to
      continue;
    }
    // The mesh's own colour and lighting are saved before either is changed, since EndFlashes has
    // no other source for them.
    Tint tint{
        engine::Ref<engine::MeshRenderer>(renderer), renderer->color, renderer->lit, {}, until};
    // At a strength of 0.7 a channel of 0.2 moves towards 1.0 as far as 0.76. Alpha is put back
    // afterwards so that the flash does not change transparency.
    tint.shown = engine::Color::Lerp(renderer->color, flashColor, flashStrength);
    tint.shown.a = renderer->color.a;
    renderer->color = tint.shown;
    renderer->lit = false;
    flashes_.push_back(tint);
  }
}

void HitFeedback::EndFlashes(double now) {
  std::erase_if(flashes_, [now](const Tint& tint) {
    // Returning false keeps a flash that still has time to run; expired ones are removed even if
    // their renderer is gone.
    if (now < tint.until) return false;
    if (engine::MeshRenderer* renderer = tint.renderer.Get()) {
      // Lighting is restored in either case, while the colour goes back only if it is still the
      // tint set by Flash.
      renderer->lit = tint.ownLit;
      // A mesh given a colour of its own meanwhile (a recycled car's new paint) keeps it.
      if (renderer->color == tint.shown) renderer->color = tint.own;
    }
    return true;
  });
}

}  // namespace gameplay
