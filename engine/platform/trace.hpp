// Trace: a JSON-lines record of a run for tests and operators. Once opened it holds every log
// line ({"t", "frame", "scene", "level", "text"}) and every event other code writes through
// Event (scene changes, and later URL openings, ads, analytics); t is unscaled time in seconds.
#pragma once

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/platform/log.hpp"

namespace engine {

class Trace {
 public:
  // Class-wide state: one value, defined in this class's source file and fresh after its
  // ResetClassState().
  struct State;
  [[nodiscard]] static State& state();

  // Starts a fresh trace file (truncated); false with the reason in error when it cannot be
  // created.
  static bool Open(const std::string& path, std::string* error = nullptr);
  static void Close();
  [[nodiscard]] static bool IsOpen();

  // Writes one line; "t" and "frame" are added when the event does not carry them. A no-op while
  // no trace is open.
  static void Event(nlohmann::json event);

  // Sees every line as written (its JSON and its text without the newline), with or without a
  // trace file: while an observer is set, log lines and events are collected even when no file
  // is open. A session recording keeps its per-second digests this way.
  using LineObserver = std::function<void(const nlohmann::json& line, const std::string& text)>;
  static void SetLineObserver(LineObserver observer);

  // While one lives, nothing is written or observed: work that is no part of the run traced
  // (a replay putting back the settings its recording started with).
  class Hold {
   public:
    Hold();
    ~Hold();
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
  };

  // Where an event's t and frame come from (the frame loop's clock by default).
  static void SetContextProvider(std::function<LogContext()> provider);
};

}  // namespace engine
