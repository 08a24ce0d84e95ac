// AdJournal: every request, fill, failure, show, impression, click, close and reward of the
// simulated ad networks, per network and format with its unit identifier. Entries are kept in
// memory for tests and scenario checks, and an open run trace gets each as an
// {"event": "ad", "network", "format", "unit", "op", "detail"} line.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "sdk/ads/ad_kinds.hpp"

namespace sdk::ads {

struct AdJournalEntry {
  double t = 0.0;  // unscaled engine time in seconds
  Network network = Network::AdMob;
  Format format = Format::Banner;
  std::string unit;
  std::string op;  // "request", "fill", "failure", "show", "impression", "click", "close", ...
  nlohmann::json detail;  // the error text, the reward, ...; null when there is none
};

class AdJournal {
 public:
  // Oldest entries are dropped from memory beyond this; the trace keeps everything.
  static constexpr std::size_t kMemoryLimit = 10000;

  static void Record(Network network, Format format, std::string_view unit, std::string_view op,
                     nlohmann::json detail = nullptr);

  [[nodiscard]] static const std::deque<AdJournalEntry>& Entries();
  // The entries of one network and format, and of one op among them ("" for every op).
  [[nodiscard]] static std::vector<AdJournalEntry> Of(Network network, Format format,
                                                      std::string_view op = "");
  [[nodiscard]] static nlohmann::json ToJson(const AdJournalEntry& entry);

  // Class-wide state: one value, fresh at the start of the process and after the sdk's reset.
  struct State {
    // A deque, so dropping the oldest entry at the memory limit costs nothing.
    std::deque<AdJournalEntry> entries;
  };
  static State state;
};

}  // namespace sdk::ads
