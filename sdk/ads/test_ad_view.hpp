// TestAdView: the simulated networks' ads drawn the way a phone shows test ads, for the window
// build. The full-screen ad that is up gets a canvas over everything: a dark backdrop that is the
// ad (a tap on it is a click on the ad), the network's name and format, a countdown to its end
// and a close button at the top right (the overlay's own "Close"). Banners on screen are drawn at
// their sizes (standard 320x50, smart full width, medium rectangle 300x250, height 50) and
// positions, in dp at two canvas units per dp, the density of a landscape phone on the
// 1280x720 reference canvas. Headless runs keep the overlay as it is: nothing is drawn there.
#pragma once

#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/ref.hpp"
#include "engine/math/math.hpp"

namespace sdk::ads {

class TestAdView : public engine::Behaviour {
 public:
  static constexpr int kBannerSortingOrder = 31000;
  static constexpr int kFullScreenSortingOrder = 32000;
  static constexpr float kUnitsPerDp = 2.0f;

  // The view's object (kept across scenes); made once per run.
  static engine::GameObject* Create();

  void LateUpdate() override;

  // Banner rectangle on the reference canvas for a size and position (exposed for tests):
  // {anchor, pivot, size, offset} as a RectTransform takes them.
  struct Placement {
    engine::Vector2 anchor;
    engine::Vector2 size;
    engine::Vector2 offset;
  };
  [[nodiscard]] static Placement PlaceBanner(const std::string& size, const std::string& position);

 private:
  void DressFullScreen();
  void UpdateBanners();

  engine::Ref<engine::GameObject> dressed_;
  engine::Ref<engine::GameObject> countdown_;
  std::vector<engine::Ref<engine::GameObject>> banners_;
};

}  // namespace sdk::ads
