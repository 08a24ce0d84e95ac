// What each ad placement does with the configuration state applied so far: the networks in the
// order the manager walks them (with the unit identifier each would load with, or none), whether
// a rotation replaces the walk, the pacing, and the house fallback with the promoted games it
// would show. As JSON (preview --json, diff, the console) and as a table for the terminal.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "sdk/ads/ad_profile.hpp"

namespace orvcfg {

// One object per placement name, in placement id order. With a profile, each network says what
// the simulated network does with its unit (fill probability, latency, support).
[[nodiscard]] nlohmann::ordered_json PlacementPreview(
    const std::optional<sdk::ads::AdProfile>& profile = std::nullopt);

[[nodiscard]] std::string PreviewTable(const nlohmann::ordered_json& preview);

}  // namespace orvcfg
