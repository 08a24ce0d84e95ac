/*
 * Redraws the test ads from the current ad state on every late update, keeping no copy of that
 * state. A full-screen overlay gets its page built once, when its root object is first seen, and
 * after that just the countdown text changes. Banners use a list of objects that grows on demand
 * and is matched by index to the banners on screen, so an object may show a different banner from
 * one frame to the next. Taps go back the other way, from the page's button to FullScreenAd.
 */
#include "sdk/ads/test_ad_view.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/transform.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/reserved_area.hpp"
#include "engine/ui/text.hpp"
#include "sdk/ads/banner_board.hpp"
#include "sdk/ads/full_screen_ad.hpp"
#include "sdk/ads/test_ad_look.hpp"

namespace sdk::ads {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;

struct NetworkLook {
  Network network;
  const char* title;
  Color accent;
};

// The first row is also what both LookOf functions return when nothing matches.
constexpr NetworkLook kLooks[] = {
    {Network::AdMob, "AdMob", {0.26f, 0.52f, 0.96f, 1.f}},
    {Network::Audience, "Audience Network", {0.23f, 0.35f, 0.60f, 1.f}},
    {Network::UnityAds, "Unity Ads", {0.55f, 0.55f, 0.58f, 1.f}},
};

const NetworkLook& LookOf(Network network) {
  for (const NetworkLook& look : kLooks) {
    if (look.network == network) return look;
  }
  return kLooks[0];
}

// The overlay holds its network as text, so this compares against NameOf; banners carry the enum
// and use the other overload.
const NetworkLook& LookOf(const std::string& name) {
  for (const NetworkLook& look : kLooks) {
    if (NameOf(look.network) == name) return look;
  }
  return kLooks[0];
}

GameObject* Child(GameObject* parent, const char* name) {
  GameObject* go = GameObject::Create(name);
  go->transform()->SetParent(parent->transform(), false);
  return go;
}

// Sets the rectangle on the existing component or on a new one, so it can run on the same banner
// every frame.
engine::RectTransform* Rect(GameObject* go, Vector2 anchorMin, Vector2 anchorMax, Vector2 size,
                            Vector2 position = {}, Vector2 pivot = {0.5f, 0.5f}) {
  auto* rt = go->GetComponent<engine::RectTransform>();
  if (rt == nullptr) rt = go->AddComponent<engine::RectTransform>();
  rt->anchorMin = anchorMin;
  rt->anchorMax = anchorMax;
  rt->sizeDelta = size;
  rt->anchoredPosition = position;
  rt->pivot = pivot;
  return rt;
}

engine::Text* Label(GameObject* go, const std::string& text, int size, Color color) {
  auto* label = go->AddComponent<engine::Text>();
  label->text = text;
  label->fontSize = size;
  label->color = color;
  label->raycastTarget = false;
  return label;
}

// Formats other than these two are shown under their raw name.
std::string FormatTitle(const std::string& format) {
  if (format == "rewarded") return "Rewarded video";
  if (format == "interstitial") return "Interstitial";
  return format;
}

}  // namespace

ROBOCITY_REGISTER(TestAdView, t) {}

// Makes a new object on every call, without looking for an earlier one.
GameObject* TestAdView::Create() {
  GameObject* go = GameObject::Create("TestAds");
  engine::Object::DontDestroyOnLoad(go);
  // The ads span the whole screen: the screens' safe area is what they leave.
  auto* canvas = go->AddComponent<engine::Canvas>();
  // Inside the class this name means TestAdView's own 31000, which hides the 29000 of the same
  // name in test_ad_look.hpp. The full-screen canvas, at 32000, stays above the banners.
  canvas->sortingOrder = kBannerSortingOrder;
  canvas->safeArea = false;
  go->AddComponent<TestAdView>();
  return go;
}

void TestAdView::LateUpdate() {
  DressFullScreen();
  UpdateBanners();
}

// Does nothing while no ad is up. The same pass that builds the page also fills its countdown, so
// the empty label is not left blank for a frame.
void TestAdView::DressFullScreen() {
  AdOverlay* overlay = FullScreenAd::Overlay();
  if (overlay == nullptr) return;
  GameObject* root = overlay->gameObject();
  // Components and children are added without checking for earlier ones, so this block must run
  // once per overlay root. Recording the root in dressed_ ensures that; the next ad's new root
  // gets a page of its own.
  if (dressed_.Get() != root) {
    dressed_ = engine::Ref<GameObject>(root);
    const NetworkLook& look = LookOf(overlay->network);
    auto* canvas = root->AddComponent<engine::Canvas>();
    canvas->sortingOrder = kFullScreenSortingOrder;
    canvas->safeArea = false;
    // The ad itself: the whole screen, a tap on it is a click on the ad.
    GameObject* backdrop = Child(root, "Ad");
    Rect(backdrop, {0, 0}, {1, 1}, {0, 0});
    backdrop->AddComponent<engine::Image>()->color = Color(0.07f, 0.07f, 0.09f, 1.f);
    auto* tap = backdrop->AddComponent<engine::Button>();
    tap->pressedColor = Color(0.9f, 0.9f, 0.9f, 1.f);
    tap->onClick.AddListener([] { FullScreenAd::Click(); });
    GameObject* band = Child(backdrop, "Band");
    Rect(band, {0, 0.5f}, {1, 0.5f}, {0, 220}, {0, 40});
    auto* bandImage = band->AddComponent<engine::Image>();
    bandImage->color = look.accent;
    // The band lies over the backdrop's button, so it must let taps through for them to count as
    // clicks on the ad.
    bandImage->raycastTarget = false;
    Label(Child(band, "Title"), std::string("Test Ad: ") + look.title, 44, Color::white());
    // The title fills the upper half of the 220 unit band and the format line the lower half, 110
    // units each, both 40 units narrower than the band.
    Rect(band->transform()->Find("Title")->gameObject(), {0, 0.5f}, {1, 1}, {-40, 0});
    GameObject* format = Child(band, "Format");
    Label(format, FormatTitle(overlay->format) + "  " + overlay->unit, 22, Color(1, 1, 1, 0.85f));
    Rect(format, {0, 0}, {1, 0.5f}, {-40, 0});
    GameObject* countdown = Child(backdrop, "Countdown");
    Label(countdown, "", 26, Color(0.85f, 0.85f, 0.85f, 1.f));
    Rect(countdown, {0.5f, 0.5f}, {0.5f, 0.5f}, {600, 40}, {0, -140});
    countdown_ = engine::Ref<GameObject>(countdown);
    // The close button the overlay already carries, top right, drawn last (on top).
    if (engine::Transform* close = root->transform()->Find("Close")) {
      GameObject* button = close->gameObject();
      // The backdrop was added after this button and would otherwise cover it and take its taps.
      button->transform()->SetAsLastSibling();
      Rect(button, {1, 1}, {1, 1}, {72, 72}, {-24, -24}, {1, 1});
      button->AddComponent<engine::Image>()->color = Color(0.2f, 0.2f, 0.22f, 0.95f);
      GameObject* x = Child(button, "X");
      Rect(x, {0, 0}, {1, 1}, {0, 0});
      Label(x, "X", 36, Color::white());
    }
  }
  if (GameObject* countdown = countdown_.Get()) {
    // Rounding up keeps "0 s" from showing: with a duration of 15 and 12.3 elapsed, 2.7 is left
    // and the text says 3 s. Once elapsed reaches the duration, left is 0 and the closing text
    // appears.
    double left = std::max(0.0, overlay->duration - overlay->elapsed());
    std::string text = left > 0.0 ? (overlay->format == "rewarded" ? "Reward in " : "Ends in ") +
                                        std::to_string(static_cast<int>(std::ceil(left))) + " s"
                                  : "Ad finished - close it";
    countdown->GetComponent<engine::Text>()->text = text;
  }
}

// Place, colour and text are rewritten for every banner on each pass, because a slot is tied to an
// index and not to a particular banner.
void TestAdView::UpdateBanners() {
  auto onScreen = BannerBoard::OnScreen();
  while (banners_.size() < onScreen.size()) {
    GameObject* banner = Child(gameObject(), "Banner");
    banner->AddComponent<engine::RectTransform>();
    // The Image and the "Label" child are used below without a null check, so each new slot must
    // get both here.
    banner->AddComponent<engine::Image>();
    banner->AddComponent<engine::ReservedArea>()->strip = true;
    GameObject* label = Child(banner, "Label");
    Rect(label, {0, 0}, {1, 1}, {-8, -4});
    Label(label, "", 20, Color::white());
    banners_.emplace_back(banner);
  }
  for (std::size_t i = 0; i < banners_.size(); ++i) {
    GameObject* banner = banners_[i].Get();
    // A slot whose object is gone is passed over but stays in the list, so the other indices keep
    // their meaning.
    if (banner == nullptr) continue;
    // Spare slots are hidden, not destroyed, and are shown again when the number of banners rises.
    if (i >= onScreen.size()) {
      banner->SetActive(false);
      continue;
    }
    const BannerState& state = *onScreen[i];
    const BannerPlacement p = PlaceBanner(state.size, state.position);
    Vector2 anchorMin = p.anchor;
    Vector2 anchorMax = p.anchor;
    // Only the anchors stretch; the pivot stays in the middle. "height_50" at "top" gets anchors
    // {0, 1} and {1, 1}, size {0, 100} and pivot {0.5, 1}.
    if (p.units.x == 0) {
      anchorMin.x = 0.f;
      anchorMax.x = 1.f;
    }
    Rect(banner, anchorMin, anchorMax, p.units, p.offset, p.anchor);
    const NetworkLook& look = LookOf(state.network);
    banner->GetComponent<engine::Image>()->color = look.accent;
    banner->transform()->Find("Label")->gameObject()->GetComponent<engine::Text>()->text =
        std::string("Test Ad  ") + look.title + "  " + state.size;
    banner->SetActive(true);
  }
}

}  // namespace sdk::ads
