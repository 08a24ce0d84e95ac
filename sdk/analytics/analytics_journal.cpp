/*
 * Records analytics calls under one lock and passes each on to memory, an optional file, the run
 * trace and the listeners. Memory and file are written while the lock is held, so both keep the
 * same order; error logging, trace and listeners come after it is released. Readers get copies, so
 * their results stay valid while recording goes on.
 */
#include "sdk/analytics/analytics_journal.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <system_error>
#include <utility>

#include "engine/core/time.hpp"
#include "engine/platform/log.hpp"
#include "engine/platform/trace.hpp"

namespace sdk::analytics {
namespace {

// The same clock as the log and the trace, so journal lines line up with them.
double SecondsSinceStart() {
  return engine::Time::unscaledTime();
}

// Guards AnalyticsJournal::state. Listener ids keep counting across resets, so a stale id never
// removes a listener added after a reset.
std::mutex journalMutex;
int nextListenerId = 1;

// The caller must hold journalMutex, which is not recursive. Does no harm when no file is open.
// Clearing the error flag lets the next file report its own first failure.
void CloseLocked(AnalyticsJournal::State& state) {
  if (state.file != nullptr) std::fclose(state.file);
  state.file = nullptr;
  state.filePath.clear();
  state.writeErrorReported = false;
}

}  // namespace

AnalyticsJournal::State& AnalyticsJournal::state = *new AnalyticsJournal::State();

// The ordered type keeps keys in the order they are set. An event without a value reads
// {"t":1.5,"service":"level","name":"x","value":null}; the line break is left to the caller.
std::string AnalyticsJournal::ToJsonLine(const JournalEntry& entry) {
  nlohmann::ordered_json line;
  line["t"] = entry.t;
  line["service"] = entry.service;
  if (entry.op != kEventOp) line["op"] = entry.op;
  line["name"] = entry.name;
  line["value"] = entry.value;
  // Event names come from configuration documents: bad UTF-8 is replaced, never thrown.
  return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void AnalyticsJournal::Record(std::string_view service, std::string_view op, std::string_view name,
                              nlohmann::json value) {
  JournalEntry entry;
  std::vector<AnalyticsJournal::Listener> listeners;
  std::string writeError;
  {
    std::lock_guard lock(journalMutex);
    // A custom time source runs under the lock, so it must not call back into the journal.
    entry.t = state.timeSource ? state.timeSource() : SecondsSinceStart();
    entry.service = std::string(service);
    entry.op = std::string(op);
    entry.name = std::string(name);
    entry.value = std::move(value);
    state.entries.push_back(entry);
    // One entry in, at most one out: the 10001st pushes out the first.
    if (state.entries.size() > kMemoryLimit) state.entries.pop_front();
    if (state.file != nullptr) {
      std::string text = ToJsonLine(entry) + "\n";
      // Flushing after each line hands it to the system at once, so lines already recorded survive
      // a crash of the process.
      bool ok = std::fwrite(text.data(), 1, text.size(), state.file) == text.size() &&
                std::fflush(state.file) == 0;
      // Only the first failure per open file is reported, though later entries still try to write.
      // The message is kept for after the unlock.
      if (!ok && !state.writeErrorReported) {
        state.writeErrorReported = true;
        writeError =
            "Analytics journal: cannot write " + state.filePath + ": " + std::strerror(errno);
      }
    }
    // Calling from a copy lets a callback add or remove listeners without disturbing the loop.
    listeners = state.listeners;
  }
  // Outside the lock: a listener may log or record again.
  if (!writeError.empty()) engine::Debug::LogError(writeError);
  nlohmann::json traced = {{"event", "analytics"}, {"service", entry.service}};
  if (entry.op != kEventOp) traced["op"] = entry.op;
  traced["name"] = entry.name;
  traced["value"] = entry.value;
  engine::Trace::Event(std::move(traced));
  for (const Listener& listener : listeners) listener.callback(entry);
}

std::vector<JournalEntry> AnalyticsJournal::Entries() {
  std::lock_guard lock(journalMutex);
  return {state.entries.begin(), state.entries.end()};
}

std::vector<JournalEntry> AnalyticsJournal::Entries(std::string_view service) {
  std::vector<JournalEntry> result;
  std::lock_guard lock(journalMutex);
  for (const JournalEntry& entry : state.entries) {
    if (entry.service == service) result.push_back(entry);
  }
  return result;
}

// Covers just what memory still holds, so names of dropped entries are missing.
std::vector<std::string> AnalyticsJournal::EventNames(std::string_view service) {
  std::vector<std::string> names;
  std::lock_guard lock(journalMutex);
  for (const JournalEntry& entry : state.entries) {
    if (entry.service == service && entry.op == kEventOp) names.push_back(entry.name);
  }
  return names;
}

bool AnalyticsJournal::OpenFile(const std::filesystem::path& path) {
  std::error_code error;
  // The error is ignored here because fopen then fails too and reports it.
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), error);
  std::FILE* file = std::fopen(path.c_str(), "ab");
  if (file == nullptr) {
    engine::Debug::LogError("Analytics journal: cannot open " + path.string() + ": " +
                            std::strerror(errno));
    return false;
  }
  // The old file is closed only once the new one is open, so a failed open leaves the journal
  // writing where it was.
  std::lock_guard lock(journalMutex);
  CloseLocked(state);
  state.file = file;
  state.filePath = path.string();
  return true;
}

bool AnalyticsJournal::OpenInDataFolder(const std::filesystem::path& dataFolder) {
  return OpenFile(dataFolder / kFileName);
}

void AnalyticsJournal::CloseFile() {
  std::lock_guard lock(journalMutex);
  CloseLocked(state);
}

// An empty function brings back the engine's clock.
void AnalyticsJournal::SetTimeSource(std::function<double()> seconds) {
  std::lock_guard lock(journalMutex);
  state.timeSource = std::move(seconds);
}

int AnalyticsJournal::AddListener(std::function<void(const JournalEntry&)> listener) {
  std::lock_guard lock(journalMutex);
  int id = nextListenerId++;
  state.listeners.push_back({id, std::move(listener)});
  return id;
}

// An unknown id changes nothing. A Record already under way on another thread may still call the
// removed listener from its copy.
void AnalyticsJournal::RemoveListener(int id) {
  std::lock_guard lock(journalMutex);
  auto& listeners = state.listeners;
  std::erase_if(listeners, [id](const Listener& listener) { return listener.id == id; });
}

void AnalyticsJournal::ResetClassState() {
  std::lock_guard lock(journalMutex);
  // Must come before the assignment, which would drop the file pointer without closing the file.
  // The old listeners are destroyed under the lock, so nothing they hold may call the journal from
  // its destructor.
  CloseLocked(state);
  state = {};
}

}  // namespace sdk::analytics
