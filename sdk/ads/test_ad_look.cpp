/*
 * Builds the UI objects of the test ads and works out where a banner goes. A name pair goes
 * through two tables into an anchor, a size and an offset, and both the first build of a banner
 * and any later move take their geometry from that one result. The builders lean on small helpers
 * that add a child, set its rectangle and put text or a flat colour on it. Children are found
 * again by name, so a name given while building is part of the contract with the code that moves
 * the object.
 */
#include "sdk/ads/test_ad_look.hpp"

#include <charconv>

#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/reserved_area.hpp"
#include "engine/ui/text.hpp"

namespace sdk::ads {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;

// Turns points into canvas units: the 320 x 50 point banner becomes 640 x 100 units.
constexpr float kUnitsPerPoint = 2.0f;

// Reuses a RectTransform already on the object, so a second call moves it instead of adding
// another component. Moving a placed banner depends on this.
engine::RectTransform* Rect(GameObject* object, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot,
                            Vector2 size, Vector2 position) {
  auto* rect = object->GetComponent<engine::RectTransform>();
  if (rect == nullptr) rect = object->AddComponent<engine::RectTransform>();
  rect->anchorMin = anchorMin;
  rect->anchorMax = anchorMax;
  rect->pivot = pivot;
  rect->sizeDelta = size;
  rect->anchoredPosition = position;
  return rect;
}

GameObject* Child(GameObject* parent, const char* name) {
  GameObject* child = GameObject::Create(name);
  child->transform()->SetParent(parent->transform(), false);
  return child;
}

// Text takes no touches, so a label lying over a button or a page lets the tap through to what is
// beneath.
void Label(GameObject* object, const std::string& text, int fontSize, Color colour) {
  auto* label = object->AddComponent<engine::Text>();
  label->text = text;
  label->fontSize = fontSize;
  label->color = colour;
  label->raycastTarget = false;
}

void Fill(GameObject* object, Color colour) {
  object->AddComponent<engine::Image>()->color = colour;
}

// Anchors at opposite corners with no extra size give the object exactly its parent's rectangle,
// and it follows the parent when that is resized.
void Stretch(GameObject* object) {
  Rect(object, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
}

// A network name without a row here is shown as it came.
std::string Title(std::string_view network) {
  if (network == "admob") return "AdMob";
  if (network == "audience") return "Audience Network";
  if (network == "unityads") return "Unity Ads";
  return std::string(network);
}

// Banner sizes in points; width 0 is the screen's whole width.
struct BannerSize {
  const char* name;
  Vector2 points;
};
// The first row doubles as the fallback for a size name that matches no row, so keep "banner" at
// the top.
constexpr BannerSize kBannerSizes[] = {
    {"banner", {320, 50}},
    {"smart", {0, 32}},  // a landscape phone's smart banner
    {"medium_rectangle", {300, 250}},
    {"height_50", {0, 50}},
    {"height_90", {0, 90}},
    {"rectangle_250", {0, 250}},
};

struct NamedAnchor {
  const char* position;
  Vector2 anchor;
};
// Anchors are fractions of the screen with y growing upwards: 1 is the top edge, 0 the bottom.
constexpr NamedAnchor kAnchors[] = {
    {"top", {0.5f, 1}},       {"bottom", {0.5f, 0}},   {"top_left", {0, 1}},
    {"top_right", {1, 1}},    {"bottom_left", {0, 0}}, {"bottom_right", {1, 0}},
    {"center", {0.5f, 0.5f}},
};

}  // namespace

// Resolves the size first, then the position: a named anchor wins, text with a comma is read as
// coordinates, and anything else stays at the bottom centre.
BannerPlacement PlaceBanner(const std::string& size, const std::string& position) {
  Vector2 points = kBannerSizes[0].points;
  for (const BannerSize& row : kBannerSizes) {
    if (size == row.name) points = row.points;
  }
  BannerPlacement placed{{0.5f, 0}, points * kUnitsPerPoint, {}};  // bottom unless named
  bool named = false;
  for (const NamedAnchor& row : kAnchors) {
    if (position == row.position) {
      placed.anchor = row.anchor;
      named = true;
    }
  }
  if (auto comma = position.find(','); !named && comma != std::string::npos) {
    // Points from the top-left corner to the banner's top-left corner.
    float x = 0;
    float y = 0;
    // A number that cannot be parsed leaves its 0 in place. from_chars skips no leading spaces, so
    // y must follow the comma directly. "10,20" gives the offset {20, -40}: y is negated because
    // canvas y grows upwards.
    std::from_chars(position.data(), position.data() + comma, x);
    std::from_chars(position.data() + comma + 1, position.data() + position.size(), y);
    placed.anchor = {0, 1};
    placed.offset = {x * kUnitsPerPoint, -y * kUnitsPerPoint};
  }
  // A full-width banner hangs from the middle of its edge.
  if (placed.units.x == 0) placed.anchor.x = 0.5f;
  return placed;
}

void BuildOverlayLook(GameObject* root, std::string_view network, std::string_view format,
                      const std::string& unit) {
  auto* canvas = root->AddComponent<engine::Canvas>();
  canvas->sortingOrder = kOverlaySortingOrder;
  canvas->safeArea = false;
  Stretch(root);
  // A canvas draws its children: the page under everything else is one of them.
  GameObject* page = Child(root, "Page");
  Stretch(page);
  Fill(page, Color(0.08f, 0.08f, 0.1f, 0.96f));

  // The pivot is the header's own top edge, so it covers 60 to 140 units below the top of the
  // screen.
  GameObject* header = Child(root, "Header");
  Rect(header, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {800, 80}, {0, -60});
  Label(header, "Test Ad", 44, Color::white());

  GameObject* title = Child(root, "Title");
  Rect(title, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {1000, 60}, {0, 30});
  Label(title, Title(network) + " " + std::string(format), 30, Color(0.85f, 0.85f, 0.9f, 1));

  GameObject* unitLine = Child(root, "Unit");
  Rect(unitLine, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {1000, 40}, {0, -30});
  Label(unitLine, unit.empty() ? "(no unit)" : unit, 18, Color(0.6f, 0.6f, 0.65f, 1));

  // Pivoted at its top-right corner, the square keeps 24 units clear of the top and right edges.
  GameObject* close = Child(root, "Close");
  Rect(close, {1, 1}, {1, 1}, {1, 1}, {72, 72}, {-24, -24});
  Fill(close, Color(0.3f, 0.3f, 0.34f, 1));
  GameObject* cross = Child(close, "X");
  Stretch(cross);
  Label(cross, "X", 36, Color::white());
}

// The strip has to exist under the name "Banner" before PlaceBannerLook runs, as that call looks
// it up and gives it its rectangle. The object outlives scene changes, so it stays until something
// destroys it.
GameObject* BuildBannerLook(const BannerState& banner) {
  GameObject* root = GameObject::Create("AdBanner");
  engine::Object::DontDestroyOnLoad(root);
  auto* canvas = root->AddComponent<engine::Canvas>();
  canvas->sortingOrder = kBannerSortingOrder;
  canvas->safeArea = false;
  Stretch(root);
  GameObject* strip = Child(root, "Banner");
  Fill(strip, Color(0.96f, 0.96f, 0.94f, 1));
  // The screens' layout keeps clear of the banner's strip.
  strip->AddComponent<engine::ReservedArea>()->strip = true;
  GameObject* text = Child(strip, "Label");
  Stretch(text);
  Label(text, "Test Ad - " + Title(NameOf(banner.network)), 22, Color(0.2f, 0.2f, 0.2f, 1));
  PlaceBannerLook(root, banner);
  return root;
}

// Takes the root object, not the strip, and does nothing when there is no "Banner" child.
void PlaceBannerLook(GameObject* object, const BannerState& banner) {
  engine::Transform* strip = object->transform()->Find("Banner");
  if (strip == nullptr) return;
  const BannerPlacement placed = PlaceBanner(banner.size, banner.position);
  // With anchors at x 0 and 1 the width is the parent's plus units.x, here 0. "smart" at "bottom"
  // gets anchors {0, 0} and {1, 0} and size {0, 64}.
  if (placed.units.x == 0) {
    // Full-width banners span the screen's width whatever its aspect.
    Rect(strip->gameObject(), {0, placed.anchor.y}, {1, placed.anchor.y}, placed.anchor,
         placed.units, placed.offset);
    return;
  }
  Rect(strip->gameObject(), placed.anchor, placed.anchor, placed.anchor, placed.units,
       placed.offset);
}

}  // namespace sdk::ads
