// Stand-in for the level analytics service (the Firebase-style service that receives the
// screen and level events). Offers: log an event by name, and the start-up check of its own
// dependencies, answered on the next frame with "available" or the status name set for the run.
// Events go to the analytics journal under the service "level".
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace sdk::analytics {

class LevelAnalytics {
 public:
  static constexpr const char* kAvailable = "available";

  static void LogEvent(const std::string& name);

  using DependencyHandler = std::function<void(const std::string& status)>;
  // The answer arrives at the start of the next frame.
  static void CheckAndFixDependencies(DependencyHandler handler);

  // Status the dependency check answers with ("available" unless a run chooses otherwise,
  // e.g. "unavailable_missing" or "unavailable_updating").
  static void SetDependencyStatus(const std::string& status);
  [[nodiscard]] static const std::string& dependencyStatus();

  // While set, LogEvent fails with this text (a service that rejects events).
  static void SetLogFailure(std::optional<std::string> errorText);

  // Class-wide state: one value, fresh at the start of the process and after the sdk's reset.
  struct State {
    std::string dependencyStatus = kAvailable;
    std::optional<std::string> logFailure;
  };
  static State state;
};

}  // namespace sdk::analytics
