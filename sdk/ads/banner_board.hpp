// BannerBoard: the banners of the simulated networks that exist right now, with their state: a
// banner is on screen when it is loaded and shown. Each banner on screen has an "AdBanner" object
// (see test_ad_look.hpp) that the window build draws; Sync brings the objects up to date once a
// frame.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/ref.hpp"
#include "sdk/ads/ad_kinds.hpp"

namespace sdk::ads {

struct BannerState {
  Network network = Network::AdMob;
  std::string unit;
  std::string size;      // "banner", "smart", "medium_rectangle", "height_50"
  std::string position;  // "top", "bottom", "top_left", "top_right", or "x,y" in points
  bool loaded = false;
  bool shown = false;  // meant to be on screen (drawn once loaded)

  [[nodiscard]] bool onScreen() const { return loaded && shown; }
};

class BannerBoard {
 public:
  // The board keeps only a weak hold: a banner leaves it when its owner drops it.
  static void Add(const std::shared_ptr<BannerState>& banner);
  [[nodiscard]] static std::vector<std::shared_ptr<const BannerState>> Live();
  [[nodiscard]] static std::vector<std::shared_ptr<const BannerState>> OnScreen();
  // Creates, moves, shows and hides the banners' objects to match their state.
  static void Sync();
  // Destroys the banners' objects, then a fresh state.
  static void ResetClassState();

  struct Entry {
    std::weak_ptr<BannerState> state;
    engine::Ref<engine::GameObject> object;
    std::string placedAt;  // the position the object was last placed at
  };
  // Class-wide state: one value, fresh at the start of the process and after the sdk's reset.
  struct State {
    std::vector<Entry> entries;
  };
  static State& state;
};

}  // namespace sdk::ads
