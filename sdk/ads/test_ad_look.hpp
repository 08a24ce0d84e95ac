// How the simulated networks' ads look on screen, the way a phone shows test ads: UI objects
// (canvases above every scene) that the window build draws and headless runs keep with their
// state. A full-screen ad is a dark page with its network, format and unit and a close button in
// the top-right corner; a banner is a light strip or box at its edge or corner, labelled
// "Test Ad". Sizes and positions are in the canvas units of the 1280 x 720 landscape layout, two
// units to a point.
#pragma once

#include <string>

#include "engine/core/game_object.hpp"
#include "sdk/ads/banner_board.hpp"

namespace sdk::ads {

inline constexpr int kOverlaySortingOrder = 30000;
inline constexpr int kBannerSortingOrder = 29000;

// Fills `root` (a new object) with the full-screen page; its "Close" child carries the button.
void BuildOverlayLook(engine::GameObject* root, std::string_view network, std::string_view format,
                      const std::string& unit);
// Where a banner of a network's size name ("banner", "smart", "medium_rectangle", "height_50",
// "height_90", "rectangle_250") goes at a position ("top", "bottom", "top_left", "top_right",
// "bottom_left", "bottom_right", "center" or "x,y" in points from the top-left corner): anchored,
// and pivoted, at that edge or corner and moved by `offset`, `units` big (width 0: the screen's
// whole width). Every drawing of a test banner and the strip the layout keeps clear use it.
struct BannerPlacement {
  engine::Vector2 anchor;
  engine::Vector2 units;
  engine::Vector2 offset;
};
[[nodiscard]] BannerPlacement PlaceBanner(const std::string& size, const std::string& position);

// A new banner object for `banner`, placed by its size and position.
[[nodiscard]] engine::GameObject* BuildBannerLook(const BannerState& banner);
// Moves a banner object to its banner's current position.
void PlaceBannerLook(engine::GameObject* object, const BannerState& banner);

}  // namespace sdk::ads
