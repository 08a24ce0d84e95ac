/*
 * Draws health bars over wounded objects from a pool of reusable slots. Each LateUpdate walks the
 * wounded list, projects a point above each object to the screen, drops those that fail the
 * distance, safe-area or ad tests, and gives the rest the next free slot; leftover slots are
 * hidden. The slots are not tied to objects, so one may serve a different object in the next
 * frame. Heights are cached between measurements because finding them visits the meshes of the
 * whole object.
 */
#include "gameplay/opponents/health_bars.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/platform/application.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/mesh_filter.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/ui/canvas_renderer.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/reserved_area.hpp"
#include "gameplay/damage/damage_manager.hpp"

namespace gameplay {

ROBOCITY_REGISTER(HealthBars, t) {
  t.Field("bar", &HealthBars::bar)
      .Field("tags", &HealthBars::tags)
      .Field("above", &HealthBars::above)
      .Field("maxDistance", &HealthBars::maxDistance)
      .Field("nearDistance", &HealthBars::nearDistance)
      .Field("farScale", &HealthBars::farScale);
}

namespace {

// Shared edges count as inside, so a bar may touch the border of the outer box.
bool Inside(const engine::Rect& inner, const engine::Rect& outer) {
  return inner.x >= outer.x && inner.y >= outer.y &&
         inner.x + inner.width <= outer.x + outer.width &&
         inner.y + inner.height <= outer.y + outer.height;
}

// The comparisons are strict, so boxes that merely touch do not overlap: spans 0 to 10 and 10 to
// 20 fail on 10 < 10.
bool Overlap(const engine::Rect& a, const engine::Rect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

}  // namespace

engine::Vector3 TopOfDrawn(const engine::GameObject& object) {
  const engine::Vector3 at = object.transform()->position();
  float top = -INFINITY;
  for (const engine::MeshRenderer* renderer :
       object.GetComponentsInChildren<engine::MeshRenderer>()) {
    if (!renderer->enabled()) continue;
    const auto* filter = renderer->gameObject()->GetComponent<engine::MeshFilter>();
    if (filter == nullptr || !filter->mesh) continue;
    const engine::Bounds& bounds = filter->mesh->bounds();
    const engine::Transform& part = *renderer->gameObject()->transform();
    // The bits of `corner` pick min or max per axis: 5 is binary 101, so max x, min y, max z. All
    // eight are transformed because a rotated part may have any of them on top.
    for (int corner = 0; corner < 8; ++corner) {
      const engine::Vector3 local(corner & 1 ? bounds.max().x : bounds.min().x,
                                  corner & 2 ? bounds.max().y : bounds.min().y,
                                  corner & 4 ? bounds.max().z : bounds.min().z);
      top = std::max(top, part.TransformPoint(local).y);
    }
  }
  return {at.x, top == -INFINITY ? at.y : top, at.z};
}

float HealthBars::HeightOf(DamageManager& health) {
  const double now = engine::Time::time();
  auto known = std::find_if(heights_.begin(), heights_.end(),
                            [&](const Height& h) { return h.of.Get() == &health; });
  if (known == heights_.end()) {
    // Forget the objects that are gone before the list grows.
    std::erase_if(heights_, [](const Height& h) { return h.of.Get() == nullptr; });
    // An `until` of -1 is already past, so the new entry is measured below. The iterator is taken
    // again afterwards because erasing and adding invalidate the old one.
    heights_.push_back({engine::Ref<DamageManager>(&health), 0, -1});
    known = heights_.end() - 1;
  }
  if (now >= known->until) {
    // Stored relative to the object's position, so the bar follows movement between measurements.
    // A height taken at 10.0 s is reused until 10.25 s.
    known->metres = TopOfDrawn(*health.gameObject()).y - health.transform()->position().y;
    known->until = now + kHeightFor;
  }
  return known->metres;
}

// Refills and returns a member buffer, so the result holds only until the next call.
const std::vector<engine::Rect>& HealthBars::AdBoxes(engine::PixelSize screen) {
  adBoxes_.clear();
  for (const engine::ReservedArea* area : engine::ReservedArea::Live()) {
    if (area->strip) continue;
    if (auto placed = engine::CanvasRenderer::Locate(*area->gameObject(), screen))
      adBoxes_.push_back(placed->rect);
  }
  return adBoxes_;
}

bool HealthBars::Wanted(const engine::GameObject& object) const {
  return object.activeInHierarchy() &&
         std::find(tags.begin(), tags.end(), object.tag()) != tags.end();
}

HealthBars::Slot HealthBars::SlotOf(engine::GameObject& object) {
  engine::Transform* fill = object.transform()->Find("Fill");
  return {engine::Ref<engine::GameObject>(&object),
          engine::Ref<engine::RectTransform>(object.GetComponent<engine::RectTransform>()),
          engine::Ref<engine::Image>(
              fill != nullptr ? fill->gameObject()->GetComponent<engine::Image>() : nullptr)};
}

// Returns the slot at `index`, growing the pool as needed, or null when its object or rectangle is
// gone. Adding a slot can move the others in memory, so a returned pointer must not be kept across
// another call.
HealthBars::Slot* HealthBars::SlotAt(std::size_t index) {
  if (slots_.empty()) {
    engine::GameObject* first = bar.Get();
    if (first == nullptr || first->GetComponent<engine::RectTransform>() == nullptr) return nullptr;
    // Must be read before the first bar is drawn, since LateUpdate overwrites sizeDelta with the
    // shrunken size.
    baseSize_ = first->GetComponent<engine::RectTransform>()->sizeDelta;
    slots_.push_back(SlotOf(*first));
  }
  while (slots_.size() <= index) {
    const engine::GameObject* first = slots_.front().object.Get();
    if (first == nullptr) return nullptr;
    slots_.push_back(SlotOf(*Instantiate(first, first->transform()->parent())));
  }
  Slot& slot = slots_[index];
  return slot.object.Get() != nullptr && slot.rect.Get() != nullptr ? &slot : nullptr;
}

void HealthBars::LateUpdate() {
  shown_.clear();
  const auto& wounded = DamageManager::Wounded();
  const engine::Camera* camera = engine::Camera::main();
  const engine::GameObject* first = bar.Get();
  const engine::Transform* parent = first != nullptr ? first->transform()->parent() : nullptr;
  const engine::PixelSize screen = engine::EventSystem::screen().value_or(
      engine::PixelSize{engine::Screen::width, engine::Screen::height});
  std::optional<engine::UiPlacement> area;
  if (!wounded.empty() && camera != nullptr && parent != nullptr)
    area = engine::CanvasRenderer::Locate(*parent->gameObject(), screen);
  std::size_t used = 0;
  // Filled when the first bar gets as far as the ad test, so a frame without such a bar skips the
  // search and later bars share the result.
  const std::vector<engine::Rect>* adBoxes = nullptr;
  if (area && area->scale > 0.0f && SlotAt(0) != nullptr) {
    const engine::Rect safe = engine::SafeArea::For(screen);
    for (const auto& entry : wounded) {
      DamageManager* health = entry.Get();
      if (health == nullptr || !Wanted(*health->gameObject())) continue;
      const engine::Vector3 at = health->transform()->position();
      const engine::Vector3 foot = camera->WorldToScreenPoint(at, screen.width, screen.height);
      // Rejecting on the object's own position first avoids measuring the height of something
      // behind the camera or too far away.
      if (foot.z <= 0.0f || foot.z > maxDistance) continue;
      const engine::Vector3 top = at + engine::Vector3(0, HeightOf(*health) + above, 0);
      const engine::Vector3 seen = camera->WorldToScreenPoint(top, screen.width, screen.height);
      if (seen.z <= camera->nearClipPlane || seen.z > maxDistance) continue;
      // With the default settings a bar at 10 m gives 1.8, held to 1; at 24 m it is 18 / 24 =
      // 0.75; from about 33 m it stays at 0.55.
      const float shrink = std::clamp(nearDistance / seen.z, farScale, 1.0f);
      const engine::Vector2 size = baseSize_ * shrink;
      // `size` is in canvas units and `drawn` in pixels: 100 units at scale 2 are 200 pixels,
      // starting 100 left of seen.x. The bottom edge lies at seen.y.
      const engine::Rect drawn{seen.x - size.x * area->scale * 0.5f, seen.y, size.x * area->scale,
                               size.y * area->scale};
      if (!Inside(drawn, safe)) continue;
      if (adBoxes == nullptr) adBoxes = &AdBoxes(screen);
      if (std::any_of(adBoxes->begin(), adBoxes->end(),
                      [&](const engine::Rect& box) { return Overlap(drawn, box); })) {
        continue;
      }
      Slot* slot = SlotAt(used);
      if (slot == nullptr) break;
      // Counted only after a slot is obtained, so the used slots stay together at the front and
      // the loop at the end can hide the rest.
      ++used;
      engine::RectTransform* rect = slot->rect.Get();
      // Bars hang from the bottom-left corner of their parent, their pivot at the bottom middle.
      rect->anchorMin = rect->anchorMax = {0.0f, 0.0f};
      rect->pivot = {0.5f, 0.0f};
      rect->sizeDelta = size;
      // Back from pixels to the parent's units: seen.x 500 with the parent's left edge at 100 and
      // scale 2 gives 200.
      rect->anchoredPosition = {(seen.x - area->rect.x) / area->scale,
                                (seen.y - area->rect.y) / area->scale};
      // The cast keeps the fraction: 30 of 120 gives 0.25, where integer division would give 0. A
      // maximum of 0 shows an empty bar instead of dividing by zero.
      if (engine::Image* fill = slot->fill.Get())
        fill->SetFillAmount(health->HP > 0 ? static_cast<float>(health->hp) / health->HP : 0.0f);
      slot->object->SetActive(true);
      shown_.push_back({entry, slot->object});
    }
  }
  for (std::size_t i = used; i < slots_.size(); ++i) {
    if (engine::GameObject* idle = slots_[i].object.Get(); idle != nullptr && idle->activeSelf())
      idle->SetActive(false);
  }
  // Until the pool is first built the loop above has nothing to hide, so the scene's own bar is
  // switched off here.
  if (slots_.empty() && first != nullptr && used == 0 && first->activeSelf()) bar->SetActive(false);
}

}  // namespace gameplay
