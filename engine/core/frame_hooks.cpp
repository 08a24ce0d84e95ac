#include "engine/core/frame_hooks.hpp"

#include <utility>
#include <vector>

namespace engine {
namespace {

struct Entry {
  int id;
  FrameHooks::Hook hook;
};

std::vector<Entry>& Hooks() {
  static std::vector<Entry> hooks;
  return hooks;
}

int& NextId() {
  static int next = 1;
  return next;
}

}  // namespace

int FrameHooks::Add(Hook hook) {
  int id = NextId()++;
  Hooks().push_back({id, std::move(hook)});
  return id;
}

void FrameHooks::Remove(int id) {
  auto& hooks = Hooks();
  for (auto it = hooks.begin(); it != hooks.end(); ++it) {
    if (it->id == id) {
      hooks.erase(it);
      return;
    }
  }
}

void FrameHooks::RunAll(bool headless) {
  // A hook may add or remove hooks while it runs: walk a copy.
  std::vector<Entry> current = Hooks();
  for (const Entry& entry : current) entry.hook(headless);
}

void FrameHooks::Clear() { Hooks().clear(); }

}  // namespace engine
