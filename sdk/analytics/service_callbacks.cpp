#include "sdk/analytics/service_callbacks.hpp"

#include <memory>
#include <set>
#include <utility>

#include "engine/core/frame_hooks.hpp"

namespace sdk::analytics {
ServiceCallbacks::State ServiceCallbacks::state;

void ServiceCallbacks::Post(std::function<void()> callback) {
  auto id = std::make_shared<int>(0);
  *id = engine::FrameHooks::Add([id, callback = std::move(callback)](bool) {
    // Removed before the call, so a callback that posts again waits for the following frame.
    engine::FrameHooks::Remove(*id);
    if (state.pending.erase(*id) == 0) return;
    callback();
  });
  state.pending.insert(*id);
}

int ServiceCallbacks::PendingCount() {
  return static_cast<int>(state.pending.size());
}

void ServiceCallbacks::ResetClassState() {
  for (int id : state.pending) engine::FrameHooks::Remove(id);
  state = {};
}

}  // namespace sdk::analytics
