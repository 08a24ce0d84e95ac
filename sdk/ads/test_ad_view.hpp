// TestAdView: the simulated networks' ads drawn the way a phone shows test ads, for the window
// build. The full-screen ad that is up gets a canvas over everything: a dark backdrop that is the
// ad (a tap on it is a click on the ad), the network's name and format, a countdown to its end
// and a close button at the top right (the overlay's own "Close"). Banners on screen are drawn in
// their network's colour where PlaceBanner (test_ad_look.hpp) puts them, two canvas units per
// point, the density of a landscape phone on the 1280x720 reference canvas. Headless runs keep the
// overlay as it is: nothing is drawn there.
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

  // The view's object (kept across scenes); made once per run.
  static engine::GameObject* Create();

  void LateUpdate() override;

 private:
  void DressFullScreen();
  void UpdateBanners();

  engine::Ref<engine::GameObject> dressed_;
  engine::Ref<engine::GameObject> countdown_;
  std::vector<engine::Ref<engine::GameObject>> banners_;
};

}  // namespace sdk::ads
