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

constexpr float kUnitsPerPoint = 2.0f;
constexpr float kFullWidth = 1280.0f;

struct Box {
  Vector2 anchor;  // also the pivot: the box hangs from its edge or corner
  Vector2 size;
  Vector2 offset;
};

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

void Stretch(GameObject* object) {
  Rect(object, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
}

std::string Title(std::string_view network) {
  if (network == "admob") return "AdMob";
  if (network == "audience") return "Audience Network";
  if (network == "unityads") return "Unity Ads";
  return std::string(network);
}

Vector2 SizeOf(const BannerState& banner) {
  const std::string& size = banner.size;
  if (size == "medium_rectangle") return {300 * kUnitsPerPoint, 250 * kUnitsPerPoint};
  if (size == "banner") return {320 * kUnitsPerPoint, 50 * kUnitsPerPoint};
  if (size == "height_90") return {kFullWidth, 90 * kUnitsPerPoint};
  if (size == "rectangle_250") return {kFullWidth, 250 * kUnitsPerPoint};
  return {kFullWidth, 50 * kUnitsPerPoint};  // smart and 50-point banners span the screen
}

// "x,y" in points from the top-left corner, or an edge or corner by name.
Box BoxOf(const BannerState& banner) {
  const std::string& at = banner.position;
  const Vector2 size = SizeOf(banner);
  if (auto comma = at.find(','); comma != std::string::npos) {
    float x = 0;
    float y = 0;
    std::from_chars(at.data(), at.data() + comma, x);
    std::from_chars(at.data() + comma + 1, at.data() + at.size(), y);
    return {{0, 1}, size, {x * kUnitsPerPoint, -y * kUnitsPerPoint}};
  }
  if (at == "top") return {{0.5f, 1}, size, {}};
  if (at == "top_left") return {{0, 1}, size, {}};
  if (at == "top_right") return {{1, 1}, size, {}};
  if (at == "bottom_left") return {{0, 0}, size, {}};
  if (at == "bottom_right") return {{1, 0}, size, {}};
  if (at == "center") return {{0.5f, 0.5f}, size, {}};
  return {{0.5f, 0}, size, {}};
}

}  // namespace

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

  GameObject* header = Child(root, "Header");
  Rect(header, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {800, 80}, {0, -60});
  Label(header, "Test Ad", 44, Color::white());

  GameObject* title = Child(root, "Title");
  Rect(title, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {1000, 60}, {0, 30});
  Label(title, Title(network) + " " + std::string(format), 30, Color(0.85f, 0.85f, 0.9f, 1));

  GameObject* unitLine = Child(root, "Unit");
  Rect(unitLine, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {1000, 40}, {0, -30});
  Label(unitLine, unit.empty() ? "(no unit)" : unit, 18, Color(0.6f, 0.6f, 0.65f, 1));

  GameObject* close = Child(root, "Close");
  Rect(close, {1, 1}, {1, 1}, {1, 1}, {72, 72}, {-24, -24});
  Fill(close, Color(0.3f, 0.3f, 0.34f, 1));
  GameObject* cross = Child(close, "X");
  Stretch(cross);
  Label(cross, "X", 36, Color::white());
}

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

void PlaceBannerLook(GameObject* object, const BannerState& banner) {
  engine::Transform* strip = object->transform()->Find("Banner");
  if (strip == nullptr) return;
  const Box box = BoxOf(banner);
  if (box.size.x >= kFullWidth) {
    // Full-width banners span the screen's width whatever its aspect.
    Rect(strip->gameObject(), {0, box.anchor.y}, {1, box.anchor.y}, box.anchor, {0, box.size.y},
         box.offset);
    return;
  }
  Rect(strip->gameObject(), box.anchor, box.anchor, box.anchor, box.size, box.offset);
}

}  // namespace sdk::ads
