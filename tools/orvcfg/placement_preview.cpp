/*
 * Joins three sources into one JSON description per placement: the network order held in
 * KestrovaAds::state, the unit identifiers and pacing limits in AdIDs::state, and the fixed tables
 * behind Placements(). PlacementPreview reads the static state at the moment of the call, so the
 * documents must have been applied by then. PreviewTable takes only that JSON and never looks at
 * the state, which keeps the table and the JSON output in agreement. Optional parts are left out
 * as keys rather than set to null, and readers test for them with contains.
 */
#include "tools/orvcfg/placement_preview.hpp"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "adsdk/ad_ids.hpp"
#include "adsdk/kestrova_ads.hpp"
#include "tools/orvcfg/placements.hpp"

namespace orvcfg {
namespace {

using nlohmann::ordered_json;
using OrvAdSdk::KestrovaAds;

// Times the manager goes round an interstitial order before the house fallback.
constexpr int kOrderPasses = 3;

// Networks outside these three have no simulated counterpart, so their entries get no "simulated"
// key even when a profile is given.
std::optional<sdk::ads::Network> SimulatedNetwork(std::string_view name) {
  if (name == "admob") return sdk::ads::Network::AdMob;
  if (name == "fb") return sdk::ads::Network::Audience;
  if (name == "unityad") return sdk::ads::Network::UnityAds;
  return std::nullopt;
}

sdk::ads::Format FormatOf(PlacementKind kind) {
  switch (kind) {
    case PlacementKind::Banner:
      return sdk::ads::Format::Banner;
    case PlacementKind::Rewarded:
      return sdk::ads::Format::Rewarded;
    case PlacementKind::Native:
      return sdk::ads::Format::Native;
    case PlacementKind::Interstitial:
      break;
  }
  // Interstitial leaves the switch to arrive here, which also gives the function a result for a
  // value outside the enumeration.
  return sdk::ads::Format::Interstitial;
}

// Translates the flag name stored in the placement table into the matching state member. Any other
// name gives false, so a placement that names none of the three never reports a rotation.
bool Flag(std::string_view rotation) {
  const auto& s = KestrovaAds::state;
  if (rotation == "AD_RoundRobin") return s.Ad_RoundRobin;
  if (rotation == "AD_BannerRoundRobin") return s.BannerAd_RoundRobin;
  if (rotation == "AD_VideoRoundRobin") return s.VideoAd_RoundRobin;
  return false;
}

ordered_json Games(const std::vector<std::string>& links) {
  ordered_json games = ordered_json::array();
  for (const std::string& link : links) {
    const auto name = KestrovaAds::GetProductName(link);
    // The link is kept beside the name because the name may be null, and readers then show the
    // link instead.
    games.push_back({{"game", name ? ordered_json(*name) : ordered_json(nullptr)}, {"link", link}});
  }
  return games;
}

// Each return has the same three keys, with empty arrays where there is nothing to show, so
// readers can index "gif" and "picture" without testing for them.
ordered_json HouseFallback(const Placement& placement) {
  const auto& s = KestrovaAds::state;
  switch (placement.kind) {
    case PlacementKind::Interstitial:
      // The splash is an interstitial without a house fallback and ends up at the "none" result
      // below.
      if (!placement.houseFallback) break;
      return {{"kind", "GIF promotion, then full-screen picture"},
              {"gif", Games(s.arlistgif)},
              {"picture", Games(s.arlistfullinster)}};
    case PlacementKind::Rewarded:
      return {
          {"kind", s.AD_DisableStartApp ? "none" : "reported as \"RewardVideo StartApp\", no ad"},
          {"gif", ordered_json::array()},
          {"picture", ordered_json::array()}};
    case PlacementKind::Banner:
    case PlacementKind::Native:
      break;
  }
  return {{"kind", "none"}, {"gif", ordered_json::array()}, {"picture", ordered_json::array()}};
}

// Full-screen pacing (interstitials and the house ads after them; rewarded videos are never
// paced), when the documents set any.
std::optional<ordered_json> Pacing() {
  const auto& ids = OrvAdSdk::AdIDs::state;
  // A limit of zero or less counts as not set. With none set there is no pacing object at all.
  if (ids.FullScreenIntervalSeconds <= 0 && ids.FullScreenFirstDelaySeconds <= 0 &&
      ids.FullScreenSessionCap <= 0) {
    return std::nullopt;
  }
  std::string text;
  const auto Add = [&](const std::string& part) { text += (text.empty() ? "" : ", ") + part; };
  char number[32];
  if (ids.FullScreenIntervalSeconds > 0) {
    // %g drops needless zeros, so 30.0 prints as 30 and 2.5 as 2.5. An interval of 30 with a
    // session cap of 5 gives "at least 30 s between shows, at most 5 per launch".
    std::snprintf(number, sizeof number, "%g", ids.FullScreenIntervalSeconds);
    Add(std::string("at least ") + number + " s between shows");
  }
  if (ids.FullScreenFirstDelaySeconds > 0) {
    std::snprintf(number, sizeof number, "%g", ids.FullScreenFirstDelaySeconds);
    Add(std::string("none in the first ") + number + " s");
  }
  if (ids.FullScreenSessionCap > 0)
    Add("at most " + std::to_string(ids.FullScreenSessionCap) + " per launch");
  // The numbers are passed on as they are, including unset ones, while the text mentions only the
  // limits in force.
  return ordered_json{{"interval_seconds", ids.FullScreenIntervalSeconds},
                      {"first_delay_seconds", ids.FullScreenFirstDelaySeconds},
                      {"session_cap", ids.FullScreenSessionCap},
                      {"text", text}};
}

std::string Percent(double fraction) {
  char text[16];
  // Rounds to a whole percentage: 0.75 becomes "75%".
  std::snprintf(text, sizeof text, "%.0f%%", fraction * 100.0);
  return text;
}

}  // namespace

ordered_json PlacementPreview(const std::optional<sdk::ads::AdProfile>& profile) {
  ordered_json out = ordered_json::object();
  for (const Placement& placement : Placements()) {
    ordered_json networks = ordered_json::array();
    int position = 0;
    for (const std::string& name : KestrovaAds::state.ni.idnetowrk.InOrder(placement.mp_id)) {
      // Positions count from 0 and include networks without an adapter, so they match the places
      // in the configured order.
      ordered_json entry = {{"position", position++}, {"network", name}};
      const PlacementNetwork* network = NetworkOf(placement, name);
      // Without an adapter the entry ends with this key: "unit" and "identifier_attribute" do not
      // exist, and readers must check "adapter" before using them.
      entry["adapter"] = network != nullptr;
      if (network != nullptr) {
        const std::string unit = network->Identifier();
        entry["identifier_attribute"] = network->attribute;
        // An empty identifier becomes null, the mark by which both the table and the diff
        // recognise a missing unit.
        entry["unit"] = unit.empty() ? ordered_json(nullptr) : ordered_json(unit);
        if (profile) {
          const auto simulated = SimulatedNetwork(name);
          // Support is asked first; an unsupported network gets no fill or latency keys.
          if (simulated && !profile->Supported(*simulated)) {
            entry["simulated"] = {{"supported", false}};
          } else if (simulated) {
            // Behaviour depends on the network, the ad format and the unit together. Latency is
            // stored as a pair, minimum then maximum.
            const auto behaviour = profile->Lookup(*simulated, FormatOf(placement.kind), unit);
            entry["simulated"] = {{"supported", true},
                                  {"fill", behaviour.fill},
                                  {"latency", {behaviour.latencyMin, behaviour.latencyMax}}};
          }
        }
      }
      networks.push_back(std::move(entry));
    }
    // Rotation is tested before the kind because it replaces the walk, so a rotating interstitial
    // reports no passes.
    const bool rotation = Flag(placement.rotation);
    ordered_json walk;
    if (rotation) {
      walk = {{"mode", "rotation"},
              {"flag", placement.rotation},
              {"note", "the manager rotates over its fixed network positions, not this order"}};
    } else if (placement.kind == PlacementKind::Native) {
      walk = {{"mode", "first entry"}, {"note", "the native panel takes the first network only"}};
    } else {
      walk = {{"mode", "order"}};
      if (placement.kind == PlacementKind::Interstitial) walk["passes"] = kOrderPasses;
    }
    ordered_json entry = {{"mp_id", placement.mp_id},
                          {"attribute", placement.attribute},
                          {"kind", KindName(placement.kind)},
                          {"walk", walk},
                          {"networks", networks},
                          {"house_fallback", HouseFallback(placement)}};
    if (placement.kind == PlacementKind::Interstitial) {
      // The limits are not per placement, so each interstitial carries the same pacing.
      if (auto pacing = Pacing()) entry["pacing"] = std::move(*pacing);
    }
    out[std::string(placement.name)] = std::move(entry);
  }
  return out;
}

std::string PreviewTable(const ordered_json& preview) {
  std::ostringstream out;
  for (const auto& [name, placement] : preview.items()) {
    const ordered_json& walk = placement["walk"];
    out << name << " (" << placement["attribute"].get<std::string>() << ", "
        << placement["kind"].get<std::string>() << "): " << walk["mode"].get<std::string>();
    if (walk.contains("passes")) out << ", " << walk["passes"].get<int>() << " passes";
    if (walk.contains("flag")) out << " (" << walk["flag"].get<std::string>() << " is true)";
    out << "\n";
    for (const ordered_json& network : placement["networks"]) {
      char position[8];
      // Shown from 1, so position 0 prints as "  1. ". Those five characters match the indent of
      // the notes below the networks.
      std::snprintf(position, sizeof position, "%3d. ", network["position"].get<int>() + 1);
      char padded[32];
      // Padding to ten columns lines up the units; snprintf cuts a name that would overrun the
      // buffer.
      std::snprintf(padded, sizeof padded, "%-10s", network["network"].get<std::string>().c_str());
      out << position << padded;
      if (!network["adapter"].get<bool>()) {
        out << "skipped: no adapter\n";
        continue;
      }
      if (network["unit"].is_null()) {
        out << "NO UNIT IDENTIFIER (" << network["identifier_attribute"].get<std::string>()
            << " is empty)";
      } else {
        out << "unit " << network["unit"].get<std::string>();
      }
      if (network.contains("simulated")) {
        const ordered_json& simulated = network["simulated"];
        if (!simulated["supported"].get<bool>()) {
          out << "  [simulated: unsupported]";
        } else {
          out << "  [simulated: fills " << Percent(simulated["fill"].get<double>()) << "]";
        }
      }
      out << "\n";
    }
    if (placement["networks"].empty()) out << "     (no networks)\n";
    if (placement.contains("pacing")) {
      const ordered_json& pacing = placement["pacing"];
      out << "     pacing: " << pacing["text"].get<std::string>() << "\n";
    }
    const ordered_json& house = placement["house_fallback"];
    out << "     house fallback: " << house["kind"].get<std::string>();
    for (const char* list : {"gif", "picture"}) {
      // An empty list prints no heading, so a placement without promotions stays on the single
      // "house fallback" line.
      if (house[list].empty()) continue;
      out << "\n       " << list << ":";
      for (const ordered_json& game : house[list]) {
        out << " "
            << (game["game"].is_null() ? game["link"].get<std::string>()
                                       : game["game"].get<std::string>());
      }
    }
    out << "\n";
  }
  return out.str();
}

}  // namespace orvcfg
