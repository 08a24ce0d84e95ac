// Stand-in for the event analytics SDK (the Flurry-style service the game reports its events to).
// Offers: start a session with the application key, log an event by name. Every call goes to the
// analytics journal under the service "events".
#pragma once

#include <string>

namespace sdk::analytics {

class EventAnalytics {
 public:
  static void Start(const std::string& apiKey);
  [[nodiscard]] static bool IsStarted();
  [[nodiscard]] static const std::string& apiKey();

  static void LogEvent(const std::string& eventName);

  // Class-wide state: one value, fresh at the start of the process and after the sdk's reset.
  struct State {
    bool started = false;
    std::string apiKey;
  };
  static State state;
};

}  // namespace sdk::analytics
