// What changes between two configuration documents: attribute by attribute as written, in the
// configuration state each leaves applied, and placement by placement (the preview's view).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/orvcfg/config_session.hpp"

namespace orvcfg {

// A document applied alone from the start-of-process state, at its stage.
struct AppliedDocument {
  std::vector<std::pair<std::string, std::string>> attributes;  // the first "IDs" element's
  nlohmann::ordered_json state;       // KestrovaAds and AdIDs, the placement orders left out
  nlohmann::ordered_json placements;  // PlacementPreview
  std::optional<std::string> error;   // why it stopped or could not be read
};

// The file text is encrypted unless the options say plain; stage as the document says unless
// given.
[[nodiscard]] AppliedDocument ApplyAlone(const std::string& fileText, const SessionOptions& options,
                                         std::optional<XML> stage);

struct Change {
  std::string section;  // "attribute", "state" or "placement"
  std::string name;
  nlohmann::ordered_json before;  // null when added
  nlohmann::ordered_json after;   // null when removed
};

[[nodiscard]] std::vector<Change> Diff(const AppliedDocument& before, const AppliedDocument& after);
[[nodiscard]] std::string ChangeLine(const Change& change);

}  // namespace orvcfg
