#include "sdk/analytics/service_callbacks.hpp"

#include <memory>
#include <set>
#include <utility>

#include "engine/core/frame_hooks.hpp"

namespace sdk::analytics {
namespace {

struct ServiceCallbacksState {
  // Ids of the one-shot frame hooks still waiting to run.
  std::set<int> pending;
};

ServiceCallbacksState& State() {
  static ServiceCallbacksState state;
  return state;
}

std::set<int>& Pending() {
  return State().pending;
}

}  // namespace

void ServiceCallbacks::Post(std::function<void()> callback) {
  auto id = std::make_shared<int>(0);
  *id = engine::FrameHooks::Add([id, callback = std::move(callback)](bool) {
    // Removed before the call, so a callback that posts again waits for the following frame.
    engine::FrameHooks::Remove(*id);
    if (Pending().erase(*id) == 0) return;
    callback();
  });
  Pending().insert(*id);
}

int ServiceCallbacks::PendingCount() {
  return static_cast<int>(Pending().size());
}

void ServiceCallbacks::Reset() {
  for (int id : Pending()) engine::FrameHooks::Remove(id);
  State() = {};
}

}  // namespace sdk::analytics
