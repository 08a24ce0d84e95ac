// Command-line options of the simulated ad networks: the profile that decides what they do, and
// the seed of their own random stream. A bad profile stops the run before anything starts.
#include <charconv>

#include "app/command_line.hpp"
#include "sdk/ads/ad_networks.hpp"

namespace {

bool LoadProfile(const std::string& path, app::RunOptions& options, std::string& error) {
  try {
    sdk::ads::AdNetworks::SetProfile(sdk::ads::AdProfile::Load(path));
    options.adProfile = path;
    return true;
  } catch (const sdk::ads::ProfileError& e) {
    error = e.what();
    return false;
  }
}

bool SetSeed(const std::string& value, app::RunOptions&, std::string& error) {
  std::uint64_t seed = 0;
  const char* end = value.data() + value.size();
  auto [ptr, ec] = std::from_chars(value.data(), end, seed);
  if (ec != std::errc() || ptr != end || value.empty()) {
    error = "expected a non-negative whole number, got \"" + value + "\"";
    return false;
  }
  sdk::ads::AdNetworks::Seed(seed);
  return true;
}

const bool kRegistered = [] {
  app::CommandLine::AddOption({"--ad-profile", "FILE",
                               "what the simulated ad networks do (JSON; default: fill everything)",
                               LoadProfile});
  app::CommandLine::AddOption(
      {"--ad-seed", "N",
       "seed of the simulated ad networks' own stream (default: derived from --seed)", SetSeed});
  return true;
}();

}  // namespace
