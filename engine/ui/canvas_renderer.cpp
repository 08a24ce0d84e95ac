/*
 * Turns the active root canvases into quads and hit rectangles for one screen size, and finds
 * where a single object lies. Build takes the canvases in order, gets a scale and two roots from
 * CanvasRoot, and sends the children through a Walker, which places an object, draws it, records
 * its target and then descends. Locate climbs the parents through PlaceInCanvas instead. Both
 * paths share Place, CanvasRoot and RootFor, so a change to placement belongs in those helpers, or
 * an object's located rectangle would drift from its drawn one. Layout stays in canvas units and
 * is multiplied by the scale at the end.
 */
#include "engine/ui/canvas_renderer.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/object.hpp"
#include "engine/core/transform.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/raw_image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/reserved_area.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/text_layout.hpp"

namespace engine {
namespace {

// A slider drawn without widgets of its own: a track, the filled part and a knob.
constexpr Color kSliderTrack{0.25f, 0.25f, 0.25f, 0.85f};
constexpr Color kSliderFill{0.0f, 0.59f, 0.56f, 1.0f};
constexpr Color kSliderKnob{0.95f, 0.95f, 0.95f, 1.0f};

Color Multiply(Color a, Color b) {
  return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// The widgets found on one object, read in one pass over its components.
struct Widgets {
  RectTransform* rect = nullptr;
  Image* image = nullptr;
  RawImage* rawImage = nullptr;
  Text* text = nullptr;
  Button* button = nullptr;
  Slider* slider = nullptr;
};

// Follows the base links and compares type descriptors by address, so a component of a derived
// type also counts as its base.
bool IsA(const ComponentType* type, const ComponentType& wanted) {
  for (; type != nullptr; type = type->base) {
    if (type == &wanted) return true;
  }
  return false;
}

Widgets Read(const GameObject& object) {
  // Static locals, so the descriptors are looked up on the first call and not again for every
  // object of every walk.
  static const ComponentType& kRect = ComponentTypeOf<RectTransform>();
  static const ComponentType& kImage = ComponentTypeOf<Image>();
  static const ComponentType& kRaw = ComponentTypeOf<RawImage>();
  static const ComponentType& kText = ComponentTypeOf<Text>();
  static const ComponentType& kButton = ComponentTypeOf<Button>();
  static const ComponentType& kSlider = ComponentTypeOf<Slider>();
  Widgets w;
  for (std::size_t i = 1, n = object.componentCount(); i < n; ++i) {
    Component* c = object.componentAt(i);
    const ComponentType* type = &c->type();
    // The first component of a kind wins; a later one of the same kind leaves the pointer as it
    // is. The cast relies on the IsA test beside it.
    if (w.rect == nullptr && IsA(type, kRect)) {
      w.rect = static_cast<RectTransform*>(c);
    } else if (w.image == nullptr && IsA(type, kImage)) {
      w.image = static_cast<Image*>(c);
    } else if (w.rawImage == nullptr && IsA(type, kRaw)) {
      w.rawImage = static_cast<RawImage*>(c);
    } else if (w.text == nullptr && IsA(type, kText)) {
      w.text = static_cast<Text*>(c);
    } else if (w.button == nullptr && IsA(type, kButton)) {
      w.button = static_cast<Button*>(c);
    } else if (w.slider == nullptr && IsA(type, kSlider)) {
      w.slider = static_cast<Slider*>(c);
    }
  }
  return w;
}

// Canvas rectangles are in canvas units from the canvas's bottom-left corner.
struct Placed {
  Rect rect;
  Vector2 pivot{0.5f, 0.5f};
};

// RectIn's result is taken as an offset from the parent's pivot point. A 200 by 100 parent at (10,
// 20) with pivot (0.5, 0.5) has that point at (110, 70), so a local rectangle at (-50, -25) starts
// at (60, 45). Without a RectTransform the parent's placement passes through, pivot included.
Placed Place(const RectTransform* rt, const Placed& parent) {
  if (rt == nullptr) return parent;
  Vector2 size{parent.rect.width, parent.rect.height};
  Rect local = rt->RectIn(size, parent.pivot);
  float px = parent.rect.x + parent.pivot.x * parent.rect.width;
  float py = parent.rect.y + parent.pivot.y * parent.rect.height;
  return {{px + local.x, py + local.y, local.width, local.height}, rt->pivot};
}

// Made anew for each canvas, because it holds that canvas's scale. Either output may be null: a
// raycast passes no draw list and gets the targets alone. The font is kept by reference and must
// outlive the walker.
class Walker {
 public:
  Walker(UiDrawList* out, std::vector<UiHitTarget>* hits, Font& font, float scale)
      : out_(out), hits_(hits), font_(font), scale_(scale) {}

  void Visit(GameObject& object, const Placed& parent) {
    // Returning here skips the children too, so an inactive object hides its whole branch.
    if (!object.activeInHierarchy()) return;
    Widgets w = Read(object);
    Placed placed = Place(w.rect, parent);
    Rect px = ToPixels(placed.rect);
    Color tint = Color::white();
    // The tint reaches this object's own image, raw image and text. It is not handed down, so
    // graphics on child objects keep their colours.
    if (w.button != nullptr && w.button->enabled()) tint = w.button->stateColor();
    bool hit = false;
    if (w.image != nullptr && w.image->enabled()) {
      DrawImage(*w.image, px, tint);
      hit |= w.image->raycastTarget;
    }
    if (w.rawImage != nullptr && w.rawImage->enabled()) {
      DrawRawImage(*w.rawImage, px, tint);
      hit |= w.rawImage->raycastTarget;
    }
    if (w.text != nullptr && w.text->enabled()) {
      DrawLabel(*w.text, px, tint);
      hit |= w.text->raycastTarget;
    }
    if (w.slider != nullptr && w.slider->enabled()) {
      // A slider with children leaves its looks to them; the built-in track and knob are for a
      // childless one.
      if (object.transform()->childCount() == 0) DrawSlider(*w.slider, px);
      // A slider is a target even when it is not interactable, so it still stops a press from
      // reaching what lies beneath it.
      hit = true;
    }
    if (w.button != nullptr && w.button->enabled()) hit = true;
    // Added before the children are visited, so a child's target comes later in the list and
    // Raycast, which searches from the back, meets it first. The rectangle is the full one:
    // preserveAspect and fillAmount narrow the drawn picture, not the area that can be pressed.
    if (hit && hits_ != nullptr) hits_->push_back({Ref<GameObject>(&object), px});
    Transform* transform = object.transform();
    for (int i = 0, n = transform->childCount(); i < n; ++i) {
      Visit(*transform->GetChild(i)->gameObject(), placed);
    }
  }

 private:
  [[nodiscard]] Rect ToPixels(Rect r) const {
    return {r.x * scale_, r.y * scale_, r.width * scale_, r.height * scale_};
  }

  // Draws a flat colour by stretching the white patch of the font's atlas over the rectangle. Both
  // axes are divided by the atlas's width, which relies on the atlas being square.
  void Solid(Rect px, Color color) {
    const std::shared_ptr<Texture2D>& atlas = font_.atlas();
    Rect white = font_.whiteRect();
    auto side = static_cast<float>(atlas->width());
    out_->AddQuad(atlas, px,
                  {white.x / side, white.y / side, white.width / side, white.height / side}, color);
  }

  void Textured(const std::shared_ptr<Texture2D>& texture, Rect px, Rect uv, Color color) {
    if (!texture) {
      Solid(px, color);
      return;
    }
    out_->AddQuad(texture, px, uv, color);
  }

  // Shrinks `px` to the picture's proportions, centred (preserveAspect).
  static Rect Fit(Rect px, float pictureWidth, float pictureHeight) {
    if (!(pictureWidth > 0.f) || !(pictureHeight > 0.f)) return px;
    // The smaller ratio keeps the whole picture inside. A 50 by 50 picture in a 200 by 100 box has
    // ratios 4 and 2, so it becomes 100 by 100 and moves 50 pixels right.
    float scale = std::min(px.width / pictureWidth, px.height / pictureHeight);
    float w = pictureWidth * scale;
    float h = pictureHeight * scale;
    return {px.x + (px.width - w) * 0.5f, px.y + (px.height - h) * 0.5f, w, h};
  }

  void DrawImage(const Image& image, Rect px, Color tint) {
    if (out_ == nullptr) return;
    Color color = Multiply(image.color, tint);
    Rect uv{0.f, 0.f, 1.f, 1.f};
    std::shared_ptr<Texture2D> texture;
    // Without a sprite or its texture the image becomes a plain box in its own colour.
    if (image.sprite && image.sprite->texture()) {
      texture = image.sprite->texture();
      Rect r = image.sprite->rect();
      auto tw = static_cast<float>(texture->width());
      auto th = static_cast<float>(texture->height());
      // Turns the sprite's texel rectangle into fractions of its texture: a 64 by 32 sprite at
      // (128, 0) in a 256 by 256 texture gives (0.5, 0, 0.25, 0.125).
      uv = {r.x / tw, r.y / th, r.width / tw, r.height / th};
      if (image.preserveAspect) px = Fit(px, r.width, r.height);
    }
    // Fill amount: the loading bar's horizontal fill from the left edge.
    float fill = Mathf::Clamp01(image.fillAmount);
    if (fill <= 0.f) return;
    // The box and the texture range shrink by the same fraction, so the picture is cropped and not
    // squeezed: at 0.25 a 400 pixel wide box shows its left 100 pixels. This comes after Fit, so
    // the fraction is of the fitted picture.
    px.width *= fill;
    uv.width *= fill;
    if (texture) {
      Textured(texture, px, uv, color);
    } else {
      Solid(px, color);
    }
  }

  // A picture box with no picture yet (a native ad's media, a GIF not loaded) shows nothing, not
  // a blank white box over what lies beneath.
  void DrawRawImage(const RawImage& raw, Rect px, Color tint) {
    if (out_ == nullptr || !raw.texture) return;
    Color color = Multiply(raw.color, tint);
    Textured(raw.texture, px, {0.f, 0.f, 1.f, 1.f}, color);
  }

  void DrawLabel(const Text& text, Rect px, Color tint) {
    if (out_ == nullptr || text.text.empty()) return;
    TextStyle style;
    // Font sizes are in canvas units and are rounded to whole pixels: 24 at scale 1.5 becomes 36.
    style.pixelSize = static_cast<int>(std::lround(static_cast<float>(text.fontSize) * scale_));
    style.color = Multiply(text.color, tint);
    style.alignment = text.alignment;
    style.wrap = text.wrap;
    style.richText = text.richText;
    style.lineSpacing = text.lineSpacing;
    if (text.scrollable) style.firstLine = text.firstLine;
    DrawText(*out_, font_, text.text, style, px);
  }

  void DrawSlider(const Slider& slider, Rect px) {
    if (out_ == nullptr) return;
    float value = slider.normalizedValue();
    // The track is 35% of the height and at least 2 pixels, so it stays visible on a very low
    // slider.
    float trackHeight = std::max(2.f, px.height * 0.35f);
    Rect track{px.x, px.y + (px.height - trackHeight) * 0.5f, px.width, trackHeight};
    Solid(track, kSliderTrack);
    Solid({track.x, track.y, track.width * value, track.height}, kSliderFill);
    float knob = px.height;
    // The knob is as wide as the slider is high and travels the width less its own size, which
    // keeps it inside the box for values from 0 to 1. On a 200 by 20 slider at 0.25 the fill ends
    // at 50 and the knob covers 45 to 65, so it lies over both the fill's end and a pointer
    // dragging at 50.
    Solid({px.x + (px.width - knob) * value, px.y, knob, knob},
          slider.interactable ? kSliderKnob : Multiply(kSliderKnob, Color(1, 1, 1, 0.5f)));
  }

  UiDrawList* out_;
  std::vector<UiHitTarget>* hits_;
  Font& font_;
  float scale_;
};

// Starts at the parent, so an object's own canvas does not count. The canvas above is not checked
// for being enabled: a nested canvas does not become a root when its outer one is switched off.
bool HasCanvasAbove(const GameObject& object) {
  for (Transform* t = object.transform()->parent(); t != nullptr; t = t->parent()) {
    if (t->gameObject()->GetComponent<Canvas>() != nullptr) return true;
  }
  return false;
}

// Root canvases that draw, in drawing order.
std::vector<Canvas*> CanvasesInOrder() {
  std::vector<Canvas*> canvases;
  for (Canvas* canvas : Object::FindObjectsOfType<Canvas>()) {
    // A nested canvas is reached by its root's walk like any other object. Listing it here as well
    // would draw its children twice; its own sortingOrder and scale have no effect.
    if (canvas->isActiveAndEnabled() && !HasCanvasAbove(*canvas->gameObject())) {
      canvases.push_back(canvas);
    }
  }
  std::stable_sort(canvases.begin(), canvases.end(), [](const Canvas* a, const Canvas* b) {
    return a->sortingOrder < b->sortingOrder;
  });
  return canvases;
}

// A canvas's two roots: the safe area its content is laid out on and the whole screen, which a
// backdrop (a picture stretched over the canvas, and nothing to press) covers, under the banners.
struct CanvasRoots {
  Placed content;
  Placed screen;
};

// Writes the canvas's scale to `scale`, taken from the laid-out area and not the whole screen.
// With the default reference, a 2560 by 1540 screen whose safe area is 2560 by 1440 from y = 100
// has scale 2; content is then 1280 by 720 at (0, 50) and the screen root 1280 by 770 at (0, 0).
CanvasRoots CanvasRoot(const Canvas& canvas, PixelSize screen, float& scale) {
  Vector2 size{static_cast<float>(screen.width), static_cast<float>(screen.height)};
  Rect area = canvas.safeArea ? SafeArea::For(screen) : Rect{0.f, 0.f, size.x, size.y};
  scale = canvas.ScaleFor({area.width, area.height});
  // Both roots are divided by the same scale, so one multiplication later brings either back to
  // pixels. ScaleFor answers 1 for an empty area, which keeps zero out of the divisor.
  return {{{area.x / scale, area.y / scale, area.width / scale, area.height / scale}, {0.5f, 0.5f}},
          {{0.f, 0.f, size.x / scale, size.y / scale}, {0.5f, 0.5f}}};
}

bool Backdrop(const GameObject& object) {
  const auto* rt = object.GetComponent<RectTransform>();
  // The match is exact: any offset or inset makes the picture ordinary content, kept to the safe
  // area.
  if (rt == nullptr || rt->anchorMin != Vector2{0.f, 0.f} || rt->anchorMax != Vector2{1.f, 1.f} ||
      rt->sizeDelta != Vector2{0.f, 0.f} || rt->anchoredPosition != Vector2{0.f, 0.f}) {
    return false;
  }
  bool picture =
      object.GetComponent<Image>() != nullptr || object.GetComponent<RawImage>() != nullptr;
  // Children would be laid out on the backdrop's rectangle and so leave the safe area with it,
  // hence the childless rule.
  return picture && object.GetComponent<Button>() == nullptr &&
         object.transform()->childCount() == 0;
}

// Returns a reference into `roots`, which must live for as long as the result is used.
const Placed& RootFor(const GameObject& child, const CanvasRoots& roots) {
  return Backdrop(child) ? roots.screen : roots.content;
}

}  // namespace

// Adds to both outputs without clearing them, so a caller that reuses a hit list empties it first,
// as Raycast does.
void CanvasRenderer::Build(PixelSize screen, UiDrawList* out, std::vector<UiHitTarget>* hits,
                           Font& font) {
  if (screen.width <= 0 || screen.height <= 0) return;
  for (Canvas* canvas : CanvasesInOrder()) {
    float scale = 1.f;
    CanvasRoots roots = CanvasRoot(*canvas, screen, scale);
    Walker walker(out, hits, font, scale);
    GameObject& object = *canvas->gameObject();
    // The canvas object itself spans the screen; its children are laid out on it.
    Transform* transform = object.transform();
    // The walk begins at the children, so widgets on the canvas object itself are neither drawn
    // nor listed. These direct children are also the only objects tested as backdrops.
    for (int i = 0, n = transform->childCount(); i < n; ++i) {
      GameObject& child = *transform->GetChild(i)->gameObject();
      walker.Visit(child, RootFor(child, roots));
    }
  }
}

namespace {

// Where `object` lies within its root canvas, its parents placed first. No list of them is
// built: a frame's controls locate themselves every frame without taking memory.
std::optional<Placed> PlaceInCanvas(const GameObject& object, PixelSize screen, float& scale,
                                    const Canvas*& canvas) {
  // Ends the climb when `object` is itself a root canvas. `scale` and `canvas` are set by
  // whichever call reaches the root, and stay untouched when there is none.
  if (const auto* c = object.GetComponent<Canvas>(); c != nullptr && !HasCanvasAbove(object)) {
    canvas = c;
    return CanvasRoot(*c, screen, scale).content;
  }
  const Transform* parent = object.transform()->parent();
  if (parent == nullptr) return std::nullopt;
  const GameObject& above_object = *parent->gameObject();
  // A direct child of the root is handled here and not by the recursion, since it may be a
  // backdrop placed on the whole screen. The temporary roots last until the return expression
  // ends, after Place has used the reference into them.
  if (const auto* c = above_object.GetComponent<Canvas>();
      c != nullptr && !HasCanvasAbove(above_object)) {
    canvas = c;
    return Place(object.GetComponent<RectTransform>(),
                 RootFor(object, CanvasRoot(*c, screen, scale)));
  }
  auto above = PlaceInCanvas(above_object, screen, scale, canvas);
  if (!above) return std::nullopt;
  return Place(object.GetComponent<RectTransform>(), *above);
}

}  // namespace

bool CanvasRenderer::IsBackdrop(const GameObject& object) {
  const Transform* parent = object.transform()->parent();
  if (parent == nullptr) return false;
  const GameObject& canvas = *parent->gameObject();
  // The same choice RootFor makes in Build: a direct child of a root canvas that passes Backdrop.
  // Whether the object or canvas is active plays no part.
  return canvas.GetComponent<Canvas>() != nullptr && !HasCanvasAbove(canvas) && Backdrop(object);
}

std::optional<UiPlacement> CanvasRenderer::Locate(const GameObject& object, PixelSize screen) {
  float scale = 1.f;
  const Canvas* canvas = nullptr;
  auto placed = PlaceInCanvas(object, screen, scale, canvas);
  // PlaceInCanvas works from the hierarchy alone, so activity is checked here. Without this, an
  // object that Build skips would still report a place on the screen.
  if (!placed || canvas == nullptr || !canvas->isActiveAndEnabled() ||
      !object.activeInHierarchy()) {
    return std::nullopt;
  }
  Rect r = placed->rect;
  return UiPlacement{{r.x * scale, r.y * scale, r.width * scale, r.height * scale}, scale};
}

}  // namespace engine
