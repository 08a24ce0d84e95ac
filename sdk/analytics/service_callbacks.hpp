// ServiceCallbacks: answers of the analytics stand-ins (initialisation done, dependency status)
// are handed back on the main thread at the start of the next frame, as the real services answer
// later rather than inside the call that asked.
#pragma once

#include <functional>

namespace sdk::analytics {

class ServiceCallbacks {
 public:
  // Runs callback once, at the start of the next frame.
  static void Post(std::function<void()> callback);
  [[nodiscard]] static int PendingCount();
  // Drops every answer not yet delivered.
  static void Reset();
};

}  // namespace sdk::analytics
