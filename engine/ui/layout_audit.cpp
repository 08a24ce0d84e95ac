#include "engine/ui/layout_audit.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/object.hpp"
#include "engine/core/transform.hpp"
#include "engine/input/modal.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/canvas_renderer.hpp"
#include "engine/ui/font.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/raw_image.hpp"
#include "engine/ui/reserved_area.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/text_layout.hpp"

namespace engine {
namespace {

// Half a pixel of slack: rounding at the edges is no fault.
constexpr float kSlack = 0.5f;

bool Overlaps(const Rect& a, const Rect& b) {
  float w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
  float h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
  return w > kSlack && h > kSlack;
}

// Something drawn over an element keeps it from use when it lies over its middle or over more
// than a quarter of it; a corner of a round button's box over another's is no fault.
bool Hides(const Rect& over, const Rect& element) {
  float w = std::min(over.x + over.width, element.x + element.width) - std::max(over.x, element.x);
  float h =
      std::min(over.y + over.height, element.y + element.height) - std::max(over.y, element.y);
  if (!(w > kSlack) || !(h > kSlack)) return false;
  const float cx = element.x + element.width * 0.5f;
  const float cy = element.y + element.height * 0.5f;
  const bool middle =
      cx >= over.x && cx <= over.x + over.width && cy >= over.y && cy <= over.y + over.height;
  return middle || w * h > 0.25f * element.width * element.height;
}

// Graphics of the canvases that span the whole screen (ads) are not the screens' own.
bool OnSafeCanvas(const GameObject& object) {
  const Canvas* root = nullptr;
  for (const Transform* t = object.transform(); t != nullptr; t = t->parent()) {
    if (const auto* canvas = t->gameObject()->GetComponent<Canvas>()) root = canvas;
  }
  return root != nullptr && root->safeArea;
}

bool OnScreen(const Rect& r, PixelSize screen) {
  return r.x >= -kSlack && r.y >= -kSlack &&
         r.x + r.width <= static_cast<float>(screen.width) + kSlack &&
         r.y + r.height <= static_cast<float>(screen.height) + kSlack;
}

// `inner` is `outer` or lies under it in the hierarchy.
bool Within(const GameObject* inner, const GameObject* outer) {
  for (const Transform* t = inner->transform(); t != nullptr; t = t->parent()) {
    if (t->gameObject() == outer) return true;
  }
  return false;
}

Rect TopLeft(const Rect& r, PixelSize screen) {
  return {r.x, static_cast<float>(screen.height) - r.y - r.height, r.width, r.height};
}

void CheckTexts(PixelSize screen, LayoutReport& report) {
  for (Text* text : Object::FindObjectsOfType<Text>()) {
    if (!text->isActiveAndEnabled() || text->text.empty()) continue;
    auto placed = CanvasRenderer::Locate(*text->gameObject(), screen);
    if (!placed) continue;
    TextStyle style;
    style.pixelSize =
        static_cast<int>(std::lround(static_cast<float>(text->fontSize) * placed->scale));
    style.wrap = text->wrap;
    style.richText = text->richText;
    style.lineSpacing = text->lineSpacing;
    TextMeasure m = MeasureText(Font::Default(), text->text, style, placed->rect);
    // A scrolling text shows the rest when scrolled.
    const bool scrolls = text->scrollable;
    if ((!scrolls && m.lines > m.fitting) || m.fitting == 0 ||
        m.widest > placed->rect.width + kSlack) {
      report.problems.push_back({text->gameObject()->path(), "text overflow", ""});
    }
  }
}

}  // namespace

LayoutReport AuditLayout(PixelSize screen,
                         const std::function<bool(const GameObject&)>& interactive) {
  LayoutReport report;
  if (screen.width <= 0 || screen.height <= 0) return report;
  SafeArea::Invalidate();
  std::vector<UiHitTarget> hits;
  CanvasRenderer::Build(screen, nullptr, &hits);

  struct Reserved {
    const GameObject* object;
    Rect rect;
  };
  std::vector<Reserved> reserved;
  for (ReservedArea* area : Object::FindObjectsOfType<ReservedArea>()) {
    if (!area->isActiveAndEnabled()) continue;
    if (auto placed = CanvasRenderer::Locate(*area->gameObject(), screen)) {
      reserved.push_back({area->gameObject(), placed->rect});
    }
  }

  for (std::size_t i = 0; i < hits.size(); ++i) {
    const GameObject* object = hits[i].object.Get();
    if (object == nullptr || !interactive(*object) || Modal::Blocks(object)) continue;
    const Rect& rect = hits[i].rect;
    const std::string path = object->path();
    report.elements.push_back({path, TopLeft(rect, screen)});
    if (!OnScreen(rect, screen)) report.problems.push_back({path, "off-screen", ""});
    // The ad layer's own pages (a full-screen ad over the banners) are not laid out by the screens.
    for (const Reserved& area : reserved) {
      if (!OnSafeCanvas(*object)) break;
      if (Within(object, area.object) || !Overlaps(rect, area.rect)) continue;
      report.problems.push_back({path, "covered", area.object->path()});
    }
    // What is drawn later lies over it; its own parts (labels, a stick's handle) do not count.
    for (std::size_t j = i + 1; j < hits.size(); ++j) {
      const GameObject* over = hits[j].object.Get();
      if (over == nullptr || Within(over, object) || !Hides(hits[j].rect, rect)) continue;
      if (std::any_of(reserved.begin(), reserved.end(),
                      [&](const Reserved& r) { return Within(over, r.object); })) {
        continue;  // reported as covered by the reserved area itself
      }
      report.problems.push_back({path, "covered", over->path()});
      break;
    }
  }
  // Nothing the screens draw, a health bar or a title, lies under an ad.
  for (Graphic* graphic : Object::FindObjectsOfType<Graphic>()) {
    const GameObject* object = graphic->gameObject();
    if (!graphic->isActiveAndEnabled() || !(graphic->color.a > 0.f)) continue;
    if (!OnSafeCanvas(*object) || CanvasRenderer::IsBackdrop(*object)) continue;
    if (Modal::Blocks(object)) continue;  // under a panel: not in use while it is up
    if (const auto* raw = dynamic_cast<const RawImage*>(graphic); raw != nullptr && !raw->texture) {
      continue;  // draws nothing
    }
    if (const auto* text = dynamic_cast<const Text*>(graphic);
        text != nullptr && text->text.empty()) {
      continue;
    }
    auto placed = CanvasRenderer::Locate(*object, screen);
    if (!placed) continue;
    const std::string path = object->path();
    for (const Reserved& area : reserved) {
      if (Within(object, area.object) || Within(area.object, object) ||
          !Overlaps(placed->rect, area.rect)) {
        continue;
      }
      const bool known = std::any_of(
          report.problems.begin(), report.problems.end(),
          [&](const LayoutProblem& p) { return p.element == path && p.by == area.object->path(); });
      if (!known) report.problems.push_back({path, "covered", area.object->path()});
    }
  }
  CheckTexts(screen, report);
  return report;
}

}  // namespace engine
