// AnalyticsJournal: where the analytics stand-ins write down every call they receive. Entries are
// kept in memory (the most recent ones, for tests and scenario checks) and, once a file is opened,
// appended as JSON lines {"t", "service", "name", "value"} ("op" added for calls other than
// events). An open run trace gets the same entries as {"event": "analytics", ...} lines.
#pragma once

#include <cstddef>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace sdk::analytics {

inline constexpr std::string_view kEventsService = "events";
inline constexpr std::string_view kLevelService = "level";
inline constexpr std::string_view kAppEventsService = "appevents";

inline constexpr std::string_view kEventOp = "event";

struct JournalEntry {
  double t = 0.0;       // unscaled engine time in seconds, unless another source is set
  std::string service;  // kEventsService, kLevelService or kAppEventsService
  std::string op;       // kEventOp for logged events; "start", "init", "activate", ... otherwise
  std::string name;
  nlohmann::json value;  // null when the call carries none
};

class AnalyticsJournal {
 public:
  static constexpr std::string_view kFileName = "analytics.jsonl";
  // Oldest entries are dropped from memory beyond this; the file keeps everything.
  static constexpr std::size_t kMemoryLimit = 10000;

  static void Record(std::string_view service, std::string_view op, std::string_view name,
                     nlohmann::json value = nullptr);

  [[nodiscard]] static std::vector<JournalEntry> Entries();
  [[nodiscard]] static std::vector<JournalEntry> Entries(std::string_view service);
  // Names of the logged events of one service, in order.
  [[nodiscard]] static std::vector<std::string> EventNames(std::string_view service);

  // Appends to the file from now on (creating its folder); false with an error line on failure.
  static bool OpenFile(const std::filesystem::path& path);
  // The analytics file inside the writable data folder given.
  static bool OpenInDataFolder(const std::filesystem::path& dataFolder);
  static void CloseFile();

  static void SetTimeSource(std::function<double()> seconds);
  // Called for every entry after it is recorded (a trace writer, for example).
  static int AddListener(std::function<void(const JournalEntry&)> listener);
  static void RemoveListener(int id);

  [[nodiscard]] static std::string ToJsonLine(const JournalEntry& entry);

  // Closes the file, then a fresh state: memory empty, no listeners, the default time source.
  static void ResetClassState();

  struct Listener {
    int id;
    std::function<void(const JournalEntry&)> callback;
  };
  // Class-wide state: one value, fresh at the start of the process and after the sdk's reset,
  // guarded by the journal's lock. Never destroyed: its listeners may hold anything of the game,
  // which ends first at exit.
  struct State {
    std::deque<JournalEntry> entries;
    std::FILE* file = nullptr;
    std::string filePath;
    bool writeErrorReported = false;
    // Empty: the engine's unscaled time, the same clock as the log and the trace.
    std::function<double()> timeSource;
    std::vector<Listener> listeners;
  };
  static State& state;
};

}  // namespace sdk::analytics
