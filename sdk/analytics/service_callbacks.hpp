// ServiceCallbacks: answers of the analytics stand-ins (initialisation done, dependency status)
// are handed back on the main thread at the start of the next frame, as the real services answer
// later rather than inside the call that asked.
#pragma once

#include <functional>
#include <set>

namespace sdk::analytics {

class ServiceCallbacks {
 public:
  // Runs callback once, at the start of the next frame.
  static void Post(std::function<void()> callback);
  [[nodiscard]] static int PendingCount();
  // Drops every answer not yet delivered (their frame hooks go first), then a fresh state.
  static void ResetClassState();

  // Class-wide state: one value, fresh at the start of the process and after the sdk's reset.
  struct State {
    // Ids of the one-shot frame hooks still waiting to run.
    std::set<int> pending;
  };
  static State state;
};

}  // namespace sdk::analytics
