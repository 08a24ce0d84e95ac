/*
 * Turns JSON profiles into sparse layers of optional values and resolves those layers into one
 * concrete behaviour per unit. Parsing builds a separate profile and checks each key and value on
 * the way, so a bad document throws before a profile in use is touched. Merging then copies just
 * the values that were set, level by level. Lookup starts from the defaults in UnitBehaviour and
 * applies the network's, the format's and the unit's entry in turn, so the most specific one wins.
 */
#include "sdk/ads/ad_profile.hpp"

#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/data/data_error.hpp"

namespace sdk::ads {
namespace {

// The message starts with the path of the bad value, which callers extend as they descend, as in
// "origin: admob.interstitial.fill". Being noreturn, it lets callers use a value after the check
// without an else branch.
[[noreturn]] void Fail(const std::string& where, const std::string& what) {
  throw ProfileError(where + ": " + what);
}

// The type test comes first because get<double> on a text would throw the JSON library's own
// exception instead of a ProfileError. Zero is accepted; negative and non-finite numbers are not.
double Seconds(const nlohmann::json& value, const std::string& where) {
  if (!value.is_number() || !std::isfinite(value.get<double>()) || value.get<double>() < 0) {
    Fail(where, "expected a non-negative number of seconds, got " + engine::JsonExcerpt(value));
  }
  return value.get<double>();
}

std::string Text(const nlohmann::json& value, const std::string& where) {
  if (!value.is_string()) Fail(where, "expected a text, got " + engine::JsonExcerpt(value));
  return value.get<std::string>();
}

// Entry keys besides the nested ones ("units", the format names, "supported").
bool IsEntryField(std::string_view key) {
  // ParseEntry rejects or skips a key that is not listed here, and Parse skips those that are. A
  // new entry field therefore needs a name here as well as a branch in ParseEntry.
  static constexpr std::string_view kFields[] = {"fill",     "failure", "error", "latency",
                                                 "duration", "viewer",  "after"};
  for (std::string_view field : kFields) {
    if (field == key) return true;
  }
  return false;
}

// Dumping the key as JSON also escapes quotes and control characters inside it, so the message
// stays readable.
std::string Quoted(std::string_view key) {
  return nlohmann::json(std::string(key)).dump();
}

}  // namespace

// Overwrites just the fields this entry sets; the others keep what a less specific level or the
// default gave them.
void AdProfile::Entry::ApplyTo(UnitBehaviour& b) const {
  if (fill) b.fill = *fill;
  if (failure) b.failure = *failure;
  if (error) b.error = *error;
  if (latencyMin) b.latencyMin = *latencyMin;
  if (latencyMax) b.latencyMax = *latencyMax;
  if (duration) b.duration = *duration;
  if (viewer) b.viewer = *viewer;
  if (after) b.after = *after;
}

// Unlike ApplyTo, the result stays optional, so a field unset on both sides still falls through to
// the level above. A merge can replace a value but cannot unset one.
void AdProfile::Entry::Merge(const Entry& over) {
  auto take = [](auto& mine, const auto& theirs) {
    if (theirs) mine = theirs;
  };
  take(fill, over.fill);
  take(failure, over.failure);
  take(error, over.error);
  take(latencyMin, over.latencyMin);
  take(latencyMax, over.latencyMax);
  take(duration, over.duration);
  take(viewer, over.viewer);
  take(after, over.after);
}

// With `allowNested` an unknown key is skipped, since it may be a format, "units" or "supported",
// and Parse judges it afterwards. Units have nothing below them, so there an unknown key fails at
// once.
AdProfile::Entry AdProfile::ParseEntry(const nlohmann::json& object, const std::string& where,
                                       bool allowNested) {
  if (!object.is_object()) Fail(where, "expected an object, got " + engine::JsonExcerpt(object));
  Entry entry;
  for (const auto& [key, value] : object.items()) {
    const std::string at = where + "." + key;
    if (!IsEntryField(key)) {
      if (allowNested) continue;
      Fail(at, "unknown entry " + Quoted(key));
    }
    if (key == "fill") {
      // A boolean becomes a certain outcome: true is stored as 1.0 and false as 0.0, so later code
      // handles one probability.
      if (value.is_boolean()) {
        entry.fill = value.get<bool>() ? 1.0 : 0.0;
      } else if (value.is_number() && value.get<double>() >= 0 && value.get<double>() <= 1) {
        entry.fill = value.get<double>();
      } else {
        Fail(at, "expected true, false or a probability from 0 to 1, got " +
                     engine::JsonExcerpt(value));
      }
    } else if (key == "failure") {
      auto failure = ParseLoadFailure(Text(value, at));
      if (!failure) {
        Fail(at, "unknown failure " + engine::JsonExcerpt(value) +
                     " (no_fill, network_error, invalid_request, internal_error)");
      }
      entry.failure = failure;
    } else if (key == "error") {
      entry.error = Text(value, at);
    } else if (key == "latency") {
      // Both bounds are set together in either form, so layering never mixes the minimum of one
      // level with the maximum of another: [0.2, 0.8] on the network under 0.5 on the unit gives
      // 0.5 to 0.5. Equal bounds are allowed.
      if (value.is_array()) {
        if (value.size() != 2) Fail(at, "expected [min, max], got " + engine::JsonExcerpt(value));
        double low = Seconds(value[0], at + "[0]");
        double high = Seconds(value[1], at + "[1]");
        if (high < low) Fail(at, "max is below min in " + engine::JsonExcerpt(value));
        entry.latencyMin = low;
        entry.latencyMax = high;
      } else {
        entry.latencyMin = entry.latencyMax = Seconds(value, at);
      }
    } else if (key == "duration") {
      entry.duration = Seconds(value, at);
    } else if (key == "viewer") {
      auto action = ParseViewerAction(Text(value, at));
      if (!action)
        Fail(at,
             "unknown viewer " + engine::JsonExcerpt(value) + " (watch, close, click, skip, stay)");
      entry.viewer = action;
    } else if (key == "after") {
      entry.after = Seconds(value, at);
    }
  }
  return entry;
}

// Works in two passes per level: ParseEntry takes the plain fields, then the loop over the same
// object takes the nested keys and rejects what neither knows.
AdProfile AdProfile::Parse(const nlohmann::json& document, const std::string& origin) {
  AdProfile profile;
  if (!document.is_object()) Fail(origin, "a profile is an object of networks");
  for (const auto& [networkName, networkValue] : document.items()) {
    const std::string where = origin + ": " + networkName;
    auto network = ParseNetwork(networkName);
    if (!network) {
      Fail(origin, "unknown network " + Quoted(networkName) + " (admob, audience, unityads)");
    }
    NetworkProfile& np = profile.networks_[*network];
    // Has to run before the loop below, as it also makes sure that the value is an object.
    np.entry = ParseEntry(networkValue, where, true);
    for (const auto& [key, value] : networkValue.items()) {
      if (IsEntryField(key)) continue;
      const std::string at = where + "." + key;
      if (key == "supported") {
        if (*network != Network::UnityAds) Fail(at, "only unityads has a supported check");
        if (!value.is_boolean())
          Fail(at, "expected true or false, got " + engine::JsonExcerpt(value));
        np.supported = value.get<bool>();
        continue;
      }
      auto format = ParseFormat(key);
      if (!format) {
        Fail(at, "unknown entry " + Quoted(key) +
                     " (an entry field or a format: banner, interstitial, rewarded, native)");
      }
      FormatProfile& fp = np.formats[*format];
      fp.entry = ParseEntry(value, at, true);
      for (const auto& [formatKey, formatValue] : value.items()) {
        if (IsEntryField(formatKey)) continue;
        // "units" is the one nested key a format may have; anything else that is not an entry
        // field is an error here.
        if (formatKey != "units") Fail(at + "." + formatKey, "unknown entry " + Quoted(formatKey));
        if (!formatValue.is_object()) {
          Fail(at + ".units", "expected an object of unit identifiers");
        }
        for (const auto& [unit, unitValue] : formatValue.items()) {
          fp.units[unit] = ParseEntry(unitValue, at + ".units." + Quoted(unit), false);
        }
      }
    }
  }
  return profile;
}

AdProfile AdProfile::Load(const std::string& path) {
  nlohmann::json document;
  try {
    document = engine::ReadJsonFile(path);
  } catch (const engine::DataError& e) {
    // Rethrown as ProfileError so that callers handle an unreadable file and a bad entry in the
    // same way.
    throw ProfileError(e.what());
  }
  return Parse(document, path);
}

// Indexing creates levels this profile lacks. An empty entry made that way changes nothing in
// Lookup, so naming a network or format without fields is harmless.
void AdProfile::MergeParsed(const AdProfile& over) {
  for (const auto& [network, np] : over.networks_) {
    NetworkProfile& mine = networks_[network];
    mine.entry.Merge(np.entry);
    // Kept optional so that a fragment silent about "supported" leaves an earlier false standing.
    if (np.supported) mine.supported = np.supported;
    for (const auto& [format, fp] : np.formats) {
      FormatProfile& myFormat = mine.formats[format];
      myFormat.entry.Merge(fp.entry);
      for (const auto& [unit, entry] : fp.units) myFormat.units[unit].Merge(entry);
    }
  }
}

void AdProfile::Merge(const nlohmann::json& fragment, const std::string& origin) {
  // Parse finishes, or throws, before MergeParsed changes the first field; that order is what
  // makes a merge all or nothing.
  MergeParsed(Parse(fragment, origin));
}

// With admob latency [0.2, 0.8], interstitial fill false and unit fill 0.5, that unit's fill goes
// 1.0, 0.0, 0.5, its latency is 0.2 to 0.8 and its duration stays at the default 5. A missing
// level ends the search with what has been gathered so far.
UnitBehaviour AdProfile::Lookup(Network network, Format format, std::string_view unit) const {
  UnitBehaviour behaviour;
  auto n = networks_.find(network);
  if (n == networks_.end()) return behaviour;
  n->second.entry.ApplyTo(behaviour);
  auto f = n->second.formats.find(format);
  if (f == n->second.formats.end()) return behaviour;
  f->second.entry.ApplyTo(behaviour);
  auto u = f->second.units.find(unit);
  if (u != f->second.units.end()) u->second.ApplyTo(behaviour);
  return behaviour;
}

// A network counts as supported unless the profile says false, whether it is absent or merely
// silent on the matter.
bool AdProfile::Supported(Network network) const {
  auto n = networks_.find(network);
  return n == networks_.end() || n->second.supported.value_or(true);
}

}  // namespace sdk::ads
