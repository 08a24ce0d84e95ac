/*
 * Applies one configuration document, freezes what it left behind as plain JSON, and compares two
 * such snapshots. ApplyAlone works through static SDK state shared by the whole process, so it
 * copies everything it needs into an AppliedDocument before another document is applied. Diff then
 * reads the two snapshots alone and turns them into Change records through Compare. ChangeLine
 * prints one record, with JSON null standing for a side that is absent.
 */
#include "tools/orvcfg/document_diff.hpp"

#include <set>

#include "adsdk/config_state_json.hpp"
#include "adsdk/reader_random.hpp"
#include "tools/orvcfg/document_check.hpp"
#include "tools/orvcfg/document_scan.hpp"
#include "tools/orvcfg/placement_preview.hpp"

namespace orvcfg {
namespace {

using nlohmann::ordered_json;

// Leaves of a JSON value under dotted paths ("AdIDs.AdDelayValue", "KestrovaAds.arlist").
void Flatten(const ordered_json& value, const std::string& path, ordered_json& out) {
  // Only objects are opened up. An array stays one leaf, so a change to one item reports the whole
  // list, and an empty object leaves no leaf at all.
  if (value.is_object()) {
    for (const auto& [key, child] : value.items()) {
      Flatten(child, path.empty() ? key : path + "." + key, out);
    }
  } else {
    out[path] = value;
  }
}

// A placement in one line's worth: mode and networks with their units.
ordered_json Summary(const ordered_json& placement) {
  ordered_json networks = ordered_json::array();
  for (const ordered_json& network : placement["networks"]) {
    std::string text = network["network"].get<std::string>();
    // The adapter test has to come first: PlacementPreview writes "unit" only for networks with an
    // adapter, and a const lookup of a missing key is undefined.
    if (!network["adapter"].get<bool>()) {
      text += " (no adapter)";
    } else if (network["unit"].is_null()) {
      text += " (no unit)";
    } else {
      text += " (" + network["unit"].get<std::string>() + ")";
    }
    networks.push_back(text);
  }
  ordered_json summary = {{"walk", placement["walk"]["mode"]}, {"networks", networks}};
  // Pacing is present only when limits are set, so switching it on or off shows up as an added or
  // removed aspect.
  if (placement.contains("pacing")) summary["pacing"] = placement["pacing"]["text"];
  ordered_json games = ordered_json::array();
  for (const char* list : {"gif", "picture"}) {
    for (const ordered_json& game : placement["house_fallback"][list]) {
      games.push_back(std::string(list) + " " +
                      (game["game"].is_null() ? game["link"] : game["game"]).get<std::string>());
    }
  }
  summary["house_fallback"] = games;
  return summary;
}

void Compare(const std::string& section, const ordered_json& before, const ordered_json& after,
             std::vector<Change>& changes) {
  // Removed and changed names come first in the order of the old side; the second loop then
  // appends the added ones in the order of the new side.
  for (const auto& [name, value] : before.items()) {
    if (!after.contains(name)) {
      changes.push_back({section, name, value, nullptr});
    } else if (after[name] != value) {
      changes.push_back({section, name, value, after[name]});
    }
  }
  for (const auto& [name, value] : after.items()) {
    if (!before.contains(name)) changes.push_back({section, name, nullptr, value});
  }
}

std::string Shown(const ordered_json& value) {
  if (value.is_array()) {
    std::string text;
    for (const ordered_json& item : value) {
      text +=
          (text.empty() ? "" : ", ") + (item.is_string() ? item.get<std::string>() : item.dump());
    }
    return "[" + text + "]";
  }
  // The replace handler puts a substitute character in place of invalid UTF-8, where the default
  // handler would throw.
  return value.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

}  // namespace

AppliedDocument ApplyAlone(const std::string& fileText, const SessionOptions& options,
                           std::optional<XML> stage) {
  AppliedDocument applied;
  ConfigSession session(options);
  std::string text;
  try {
    text = session.PlainText(fileText);
  } catch (const std::exception& error) {
    // On this early return the state and placements stay JSON null, which Compare and Diff iterate
    // as empty.
    applied.error = std::string("cannot be read: ") + error.what();
    return applied;
  }
  const auto elements = ScanIdsElements(text);
  if (!elements.empty()) {
    for (const ScannedAttribute& attribute : elements.front().attributes) {
      applied.attributes.emplace_back(attribute.name, attribute.value);
    }
  }
  // The stage must be set before ApplyPlain runs, and a stage given by the caller overrides the
  // inferred one.
  OrvAdSdk::KestrovaAds::state.xmltype = stage.value_or(InferStage(text));
  // The popup's random pick from the same stream on both sides, so only a changed list moves it.
  OrvAdSdk::ReaderRandom::Seed(1);
  applied.error = session.ApplyPlain(text, false);
  // Taken even when ApplyPlain reported an error, so the snapshot shows whatever state that
  // document left.
  ordered_json state = {{"KestrovaAds", adsdk::KestrovaAdsJson()}, {"AdIDs", adsdk::AdIDsJson()}};
  // The orders show in the placements; the document's own text is no state of interest.
  state["KestrovaAds"].erase("ni");
  state["KestrovaAds"].erase("dataObj");
  applied.state = ordered_json::object();
  Flatten(state, "", applied.state);
  applied.placements = PlacementPreview();
  return applied;
}

std::vector<Change> Diff(const AppliedDocument& before, const AppliedDocument& after) {
  std::vector<Change> changes;
  ordered_json beforeAttributes = ordered_json::object();
  ordered_json afterAttributes = ordered_json::object();
  for (const auto& [name, value] : before.attributes) beforeAttributes[name] = value;
  for (const auto& [name, value] : after.attributes) afterAttributes[name] = value;
  Compare("attribute", beforeAttributes, afterAttributes, changes);
  Compare("state", before.state, after.state, changes);
  ordered_json beforePlacements = ordered_json::object();
  ordered_json afterPlacements = ordered_json::object();
  for (const auto& [name, placement] : before.placements.items()) {
    beforePlacements[name] = Summary(placement);
  }
  for (const auto& [name, placement] : after.placements.items()) {
    afterPlacements[name] = Summary(placement);
  }
  // One change per placement aspect, so a reader sees which part moved.
  for (const auto& [name, summary] : beforePlacements.items()) {
    // Both sides normally hold the same fixed placement names. One is missing when a document
    // could not be read, and then no placement changes are listed.
    if (!afterPlacements.contains(name)) continue;
    Compare("placement " + name, summary, afterPlacements[name], changes);
  }
  return changes;
}

std::string ChangeLine(const Change& change) {
  const std::string head = change.section + " " + change.name + ": ";
  // A number going from 5 to 10 prints as "5 -> 10"; with null before, the same line reads "added
  // 10".
  if (change.before.is_null() && !change.after.is_null())
    return head + "added " + Shown(change.after);
  if (change.after.is_null() && !change.before.is_null()) {
    return head + "removed (was " + Shown(change.before) + ")";
  }
  return head + Shown(change.before) + " -> " + Shown(change.after);
}

}  // namespace orvcfg
