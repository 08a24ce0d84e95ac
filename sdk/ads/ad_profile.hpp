// AdProfile: what the simulated ad networks do, per network, ad format and unit identifier. A
// profile is JSON; each level only names what it changes, and a unit's behaviour is the built-in
// default with the network's, the format's and the unit's entries laid over it in that order:
//
//   {"admob": {"latency": [0.2, 0.8],
//              "interstitial": {"fill": false, "failure": "no_fill",
//                               "units": {"ca-app-pub-1/2": {"fill": 0.5}}}},
//    "unityads": {"supported": true, "rewarded": {"viewer": "skip", "after": 2}}}
//
// Entry fields: "fill" (true, false or a probability), "failure" (the kind used when a load is
// not filled: no_fill, network_error, invalid_request, internal_error), "error" (a text given
// instead of the network's own), "latency" (seconds, or [min, max] drawn per load), "duration"
// (seconds a full-screen ad runs), "viewer" (watch, close, click, skip, stay) and "after"
// (seconds until the viewer closes, clicks or skips). Unity Ads also takes "supported".
#pragma once

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "sdk/ads/ad_kinds.hpp"

namespace sdk::ads {

// An unusable profile; the message names the file and the entry.
class ProfileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What one unit does, everything resolved.
struct UnitBehaviour {
  double fill = 1.0;  // probability that a load fills
  LoadFailure failure = LoadFailure::NoFill;
  std::optional<std::string> error;
  double latencyMin = 0.5;
  double latencyMax = 0.5;
  double duration = 5.0;
  ViewerAction viewer = ViewerAction::Watch;
  double after = 2.0;
};

class AdProfile {
 public:
  // The default profile: every network supported, every load filled after half a second.
  AdProfile() = default;

  // Throws ProfileError naming `origin` and the entry.
  [[nodiscard]] static AdProfile Parse(const nlohmann::json& document, const std::string& origin);
  [[nodiscard]] static AdProfile Load(const std::string& path);

  // Lays a profile fragment over this one (a scenario's change at a moment); on an error nothing
  // changes.
  void Merge(const nlohmann::json& fragment, const std::string& origin);

  [[nodiscard]] UnitBehaviour Lookup(Network network, Format format, std::string_view unit) const;
  [[nodiscard]] bool Supported(Network network) const;

 private:
  struct Entry {
    std::optional<double> fill;
    std::optional<LoadFailure> failure;
    std::optional<std::string> error;
    std::optional<double> latencyMin;
    std::optional<double> latencyMax;
    std::optional<double> duration;
    std::optional<ViewerAction> viewer;
    std::optional<double> after;

    void ApplyTo(UnitBehaviour& behaviour) const;
    void Merge(const Entry& over);
  };
  struct FormatProfile {
    Entry entry;
    std::map<std::string, Entry, std::less<>> units;
  };
  struct NetworkProfile {
    Entry entry;
    std::optional<bool> supported;
    std::map<Format, FormatProfile> formats;
  };

  static Entry ParseEntry(const nlohmann::json& object, const std::string& where, bool allowNested);
  void MergeParsed(const AdProfile& over);

  std::map<Network, NetworkProfile> networks_;
};

}  // namespace sdk::ads
