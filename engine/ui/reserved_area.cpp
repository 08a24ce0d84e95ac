/*
 * Keeps the list of enabled reserved areas and works out what the strips among them leave of a
 * screen. OnEnable and OnDisable edit the list and drop the cached result; For then locates the
 * live strips on full-screen canvases, has FromStrips turn their rectangles into insets, and
 * caches the remaining rectangle for the frame. The list and the cache are function-local statics
 * used without a lock, so all of this belongs on one thread.
 */
#include "engine/ui/reserved_area.hpp"

#include <algorithm>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/canvas_renderer.hpp"

namespace engine {

ROBOCITY_REGISTER(ReservedArea, t) {
  t.Field("strip", &ReservedArea::strip);
}

namespace {

// Pixels of slack when asking whether a strip reaches an edge.
constexpr float kEdgeSlack = 1.0f;

// One result, keyed by frame and screen size: asking for two sizes in turn within a frame works
// the area out each time.
struct Cache {
  std::int64_t frame = -1;
  PixelSize screen;
  Rect area;
};

Cache& TheCache() {
  static Cache cache;
  return cache;
}

std::vector<ReservedArea*>& LiveAreas() {
  static std::vector<ReservedArea*> live;
  return live;
}

// Erasing an area that is not listed does nothing, so the destructor can run after OnDisable has
// already removed it. Without the destructor's call the list could keep a dangling pointer.
void Leave(ReservedArea* area) {
  std::erase(LiveAreas(), area);
  SafeArea::Invalidate();
}

// Strips count only on canvases that span the whole screen: a strip laid out on the safe area
// would move the area it is taken off.
bool OnFullScreenCanvas(const GameObject& object) {
  // Each canvas found replaces the one before, so the outermost decides; an object under no canvas
  // gives false.
  const Canvas* root = nullptr;
  for (const Transform* t = object.transform(); t != nullptr; t = t->parent()) {
    if (const auto* canvas = t->gameObject()->GetComponent<Canvas>()) root = canvas;
  }
  return root != nullptr && !root->safeArea;
}

}  // namespace

ReservedArea::~ReservedArea() {
  Leave(this);
}

void ReservedArea::OnEnable() {
  auto& live = LiveAreas();
  if (std::find(live.begin(), live.end(), this) == live.end()) live.push_back(this);
  SafeArea::Invalidate();
}

void ReservedArea::OnDisable() {
  Leave(this);
}

const std::vector<ReservedArea*>& ReservedArea::Live() {
  return LiveAreas();
}

ScreenInsets SafeArea::FromStrips(PixelSize screen, std::span<const Rect> strips) {
  const auto width = static_cast<float>(screen.width);
  const auto height = static_cast<float>(screen.height);
  ScreenInsets insets;
  std::vector<bool> taken(strips.size(), false);
  // Passes repeat until one takes no strip, because a stacked strip touches the edge only once its
  // neighbour is off. On a 400x800 screen with 320x50 strips at (40, 50) and (40, 0), in that
  // order, the first pass skips the upper one and sets bottom to 50; the second takes it and sets
  // bottom to 100. A strip is taken at most once, so the loop ends.
  for (bool changed = true; changed;) {
    changed = false;
    for (std::size_t i = 0; i < strips.size(); ++i) {
      const Rect& s = strips[i];
      if (taken[i] || !(s.width > 0.f) || !(s.height > 0.f)) continue;
      // The insets each touched edge would need, and the safe area each leaves.
      ScreenInsets best = insets;
      float bestArea = -1.f;
      auto consider = [&](bool touches, ScreenInsets candidate) {
        if (!touches) return;
        float w = width - candidate.left - candidate.right;
        float h = height - candidate.bottom - candidate.top;
        float area = std::max(0.f, w) * std::max(0.f, h);
        // A 320x50 strip at (0, 0) on 400x800 touches two edges: bottom leaves 400x750, left only
        // 80x800, so bottom wins. On a tie the edge considered first stays.
        if (area > bestArea) {
          bestArea = area;
          best = candidate;
        }
      };
      ScreenInsets c = insets;
      c.bottom = std::max(insets.bottom, s.y + s.height);
      consider(s.y <= insets.bottom + kEdgeSlack, c);
      c = insets;
      c.top = std::max(insets.top, height - s.y);
      consider(s.y + s.height >= height - insets.top - kEdgeSlack, c);
      c = insets;
      c.left = std::max(insets.left, s.x + s.width);
      consider(s.x <= insets.left + kEdgeSlack, c);
      c = insets;
      c.right = std::max(insets.right, width - s.x);
      consider(s.x + s.width >= width - insets.right - kEdgeSlack, c);
      if (bestArea < 0.f) continue;
      insets = best;
      taken[i] = true;
      changed = true;
    }
  }
  return insets;
}

Rect SafeArea::For(PixelSize screen) {
  Cache& cache = TheCache();
  const std::int64_t frame = Time::frameCount();
  if (cache.frame == frame && cache.screen == screen) return cache.area;
  std::vector<Rect> strips;
  for (ReservedArea* reserved : ReservedArea::Live()) {
    if (!reserved->strip) continue;
    if (!OnFullScreenCanvas(*reserved->gameObject())) continue;
    if (auto placed = CanvasRenderer::Locate(*reserved->gameObject(), screen)) {
      strips.push_back(placed->rect);
    }
  }
  const ScreenInsets insets = SafeArea::FromStrips(screen, strips);
  const auto width = static_cast<float>(screen.width);
  const auto height = static_cast<float>(screen.height);
  // At least one pixel each way, so strips that cover the screen give no empty or negative size.
  Rect area{insets.left, insets.bottom, std::max(1.f, width - insets.left - insets.right),
            std::max(1.f, height - insets.bottom - insets.top)};
  cache = {frame, screen, area};
  return area;
}

void SafeArea::Invalidate() {
  TheCache().frame = -1;
}

}  // namespace engine
