/*
 * Stamps each ad event with the unscaled time, sends it to the trace as JSON and appends it to one
 * class-wide deque, oldest first, which the queries read without changing it.
 */
#include "sdk/ads/ad_journal.hpp"

#include "engine/core/time.hpp"
#include "engine/platform/trace.hpp"

namespace sdk::ads {
AdJournal::State AdJournal::state;

void AdJournal::Record(Network network, Format format, std::string_view unit, std::string_view op,
                       nlohmann::json detail) {
  AdJournalEntry entry{engine::Time::unscaledTime(),
                       network,
                       format,
                       std::string(unit),
                       std::string(op),
                       std::move(detail)};
  // Must come before the push below, which moves the entry's strings and detail away.
  engine::Trace::Event(ToJson(entry));
  auto& entries = state.entries;
  // Making room first keeps the deque at 10000 entries at most.
  if (entries.size() >= kMemoryLimit) entries.pop_front();
  entries.push_back(std::move(entry));
}

const std::deque<AdJournalEntry>& AdJournal::Entries() {
  return state.entries;
}

std::vector<AdJournalEntry> AdJournal::Of(Network network, Format format, std::string_view op) {
  std::vector<AdJournalEntry> found;
  for (const AdJournalEntry& entry : state.entries) {
    if (entry.network == network && entry.format == format && (op.empty() || entry.op == op)) {
      // Copied out, so the result stays valid when later records push old entries off the deque.
      found.push_back(entry);
    }
  }
  return found;
}

nlohmann::json AdJournal::ToJson(const AdJournalEntry& entry) {
  nlohmann::json line = {{"event", "ad"},
                         {"network", NameOf(entry.network)},
                         {"format", NameOf(entry.format)},
                         {"unit", entry.unit},
                         {"op", entry.op}};
  if (!entry.detail.is_null()) line["detail"] = entry.detail;
  return line;
}

}  // namespace sdk::ads
