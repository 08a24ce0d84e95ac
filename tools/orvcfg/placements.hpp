// The game's ad placements as an operator names them: the order attribute that configures each,
// what kind of ad it serves, the networks the manager has an adapter for there and the unit
// identifier each of them loads with. Shared by check (unknown networks, empty identifiers) and
// preview.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "adsdk/ad_ids.hpp"

namespace orvcfg {

enum class PlacementKind { Interstitial, Banner, Rewarded, Native };

// A network the placement's walk has a step for, and the identifier attribute and field it
// loads with, then the variants its adapter falls back to (custom and all-traffic units).
struct PlacementNetwork {
  using Field = OrvAdSdk::AdIDs::Text OrvAdSdk::AdIDs::State::*;
  std::string_view network;
  std::string_view attribute;
  Field field;
  Field alternatives[2] = {nullptr, nullptr};

  // The unit identifier the adapter would load with, "" for none.
  [[nodiscard]] std::string Identifier() const;
};

struct Placement {
  int mp_id;
  std::string_view name;       // "game-play"
  std::string_view attribute;  // "GpAdOrder"
  PlacementKind kind;
  std::span<const PlacementNetwork> networks;
  // The rotation flag that replaces the walk of the order when true, if the placement has one.
  std::string_view rotation;
  // Whether a walk that shows nothing ends in the house ads.
  bool houseFallback = false;
};

[[nodiscard]] std::span<const Placement> Placements();
[[nodiscard]] const Placement* PlacementOfAttribute(std::string_view attribute);
[[nodiscard]] const PlacementNetwork* NetworkOf(const Placement& placement,
                                                std::string_view network);
[[nodiscard]] std::string_view KindName(PlacementKind kind);

// Network names the format knows but the game has no adapter for: an order may name them, and
// the manager skips them.
[[nodiscard]] bool IsNetworkWithoutAdapter(std::string_view network);

}  // namespace orvcfg
