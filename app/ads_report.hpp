// `robocity ads report TRACE... [--html FILE] [--json]`: what the ad layer did in recorded runs,
// from their traces. Per ad format and network: requests, fills, failures, fill rate, shows,
// closes, rewards and the time from a request to its fill (median and 95th percentile); the
// house fallbacks and the pacing refusals per placement. The HTML page holds the same tables with
// SVG charts (bars per network and format, a timeline of each run's ads) and needs no script and
// no other file.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace app {

struct AdReport {
  nlohmann::ordered_json json;  // the tables
  std::string html;
};

// Throws std::runtime_error naming a trace that cannot be read or holds a line that is not JSON.
[[nodiscard]] AdReport BuildAdReport(const std::vector<std::string>& traces);

// args are the words after "ads report"; returns the exit code.
int RunAdsReport(const std::vector<std::string>& args);

}  // namespace app
