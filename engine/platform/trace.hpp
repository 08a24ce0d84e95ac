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
  // Starts a fresh trace file (truncated); false with the reason in error when it cannot be
  // created.
  static bool Open(const std::string& path, std::string* error = nullptr);
  static void Close();
  [[nodiscard]] static bool IsOpen();

  // Writes one line; "t" and "frame" are added when the event does not carry them. A no-op while
  // no trace is open.
  static void Event(nlohmann::json event);

  // Where an event's t and frame come from (the frame loop's clock by default).
  static void SetContextProvider(std::function<LogContext()> provider);
};

}  // namespace engine
