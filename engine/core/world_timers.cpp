// The timer half of the world: resumable routines and delayed calls. Waiting routines and
// pending calls sit in min-heaps by due time (game time and real time apart), so a frame only
// pays for what is due; stopping leaves a stale heap entry that is dropped when it surfaces.
#include <algorithm>

#include "engine/core/world.hpp"
#include "engine/platform/log.hpp"

namespace engine::detail {

// ---- routines ----

Coroutine World::StartRoutine(Behaviour* owner, Routine routine, std::string_view name) {
  if (!routine.valid()) return {};
  GameObject* go = owner->gameObject();
  if (go == nullptr || !go->activeInHierarchy() || owner->destroyPending_) {
    Debug::LogError("Coroutine " + std::string(name) +
                    " couldn't be started because the game object '" +
                    (go ? go->path() : std::string("?")) + "' is inactive");
    return {};
  }
  std::uint32_t index = 0;
  if (!freeRoutines_.empty()) {
    index = freeRoutines_.back();
    freeRoutines_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(routines_.size());
    routines_.emplace_back();
  }
  RoutineEntry& entry = routines_[index];
  entry.alive = true;
  entry.running = false;
  entry.stopRequested = false;
  entry.owner = owner;
  entry.name = std::string(name);
  entry.root = std::move(routine);
  entry.root.handle().promise().ticket = {index, entry.generation};
  entry.leaf = entry.root.handle();
  owner->routines_.push_back(index);
  Coroutine handle{index, entry.generation};
  ResumeRoutine(index);
  return handle;
}

void World::ResumeRoutine(std::uint32_t index) {
  {
    RoutineEntry& entry = routines_[index];
    entry.running = true;
    entry.predicate = nullptr;
    std::coroutine_handle<> leaf = entry.leaf;
    leaf.resume();
  }
  // The deque keeps entries in place, but look again: the routine may have started others.
  RoutineEntry& entry = routines_[index];
  entry.running = false;
  if (entry.root.done()) {
    if (auto error = entry.root.handle().promise().error) {
      std::string what = "unknown exception";
      try {
        std::rethrow_exception(error);
      } catch (const std::exception& e) {
        what = e.what();
      } catch (...) {
      }
      LogException(entry.owner, entry.name, what);
    }
    FinishRoutine(index);
  } else if (entry.stopRequested) {
    FinishRoutine(index);
  }
}

void World::FinishRoutine(std::uint32_t index) {
  RoutineEntry& entry = routines_[index];
  if (!entry.alive) return;
  entry.alive = false;
  ++entry.generation;
  entry.predicate = nullptr;
  entry.leaf = {};
  if (Behaviour* owner = entry.owner) {
    auto& list = owner->routines_;
    list.erase(std::remove(list.begin(), list.end(), index), list.end());
  }
  entry.owner = nullptr;
  Routine frame = std::move(entry.root);
  freeRoutines_.push_back(index);
  // `frame` goes here; its locals' destructors may start or stop other routines.
}

void World::StopRoutine(std::uint32_t index, std::uint32_t generation) {
  if (index >= routines_.size()) return;
  RoutineEntry& entry = routines_[index];
  if (!entry.alive || entry.generation != generation) return;
  if (entry.running) {
    entry.stopRequested = true;  // it ends at its next wait
    // Its owner may be deleted before that wait comes: the entry lets go of it now.
    if (Behaviour* owner = entry.owner) {
      auto& list = owner->routines_;
      list.erase(std::remove(list.begin(), list.end(), index), list.end());
      entry.owner = nullptr;
    }
  } else {
    FinishRoutine(index);
  }
}

void World::StopAllRoutines(Behaviour* owner) {
  std::vector<std::uint32_t> list = owner->routines_;
  for (std::uint32_t index : list) StopRoutine(index, routines_[index].generation);
}

bool World::RoutineRunning(std::uint32_t index, std::uint32_t generation) const {
  return index < routines_.size() && routines_[index].alive &&
         routines_[index].generation == generation;
}

RoutineEntry* World::Ticketed(RoutineTicket t) {
  if (t.index >= routines_.size()) return nullptr;
  RoutineEntry& entry = routines_[t.index];
  return entry.alive && entry.generation == t.generation ? &entry : nullptr;
}

void World::WaitNextFrame(RoutineTicket t, std::coroutine_handle<> leaf) {
  RoutineEntry* e = Ticketed(t);
  if (e == nullptr) return;
  e->leaf = leaf;
  nextFrameWaits_.push_back({t.index, t.generation, ++e->serial, frameCount});
}

void World::WaitEndOfFrame(RoutineTicket t, std::coroutine_handle<> leaf) {
  RoutineEntry* e = Ticketed(t);
  if (e == nullptr) return;
  e->leaf = leaf;
  endOfFrameWaits_.push_back({t.index, t.generation, ++e->serial, frameCount});
}

void World::WaitSeconds(RoutineTicket t, std::coroutine_handle<> leaf, double seconds, bool real) {
  RoutineEntry* e = Ticketed(t);
  if (e == nullptr) return;
  e->leaf = leaf;
  double from = real ? unscaledTime : time;
  TimerItem item{
      from + DelaySeconds(seconds), ++lastSeq_, frameCount, t.index, t.generation, ++e->serial};
  (real ? realWaits_ : gameWaits_).push(item);
}

void World::WaitPredicate(RoutineTicket t, std::coroutine_handle<> leaf,
                          std::function<bool()> until) {
  RoutineEntry* e = Ticketed(t);
  if (e == nullptr) return;
  e->leaf = leaf;
  e->predicate = std::move(until);
  predicateWaits_.push_back({t.index, t.generation, ++e->serial, frameCount});
}

void World::WaitOperation(RoutineTicket t, std::coroutine_handle<> leaf,
                          std::shared_ptr<AsyncOperation> operation) {
  RoutineEntry* e = Ticketed(t);
  if (e == nullptr) return;
  e->leaf = leaf;
  ListWait wait{t.index, t.generation, ++e->serial, frameCount};
  // Completion only marks the routine ready; it resumes in the routine phase.
  operation->OnCompleted([wait] { TheWorld().operationDone_.push_back(wait); });
}

void World::RunRoutines() {
  auto stillWaiting = [this](std::uint32_t index, std::uint32_t generation, std::uint32_t serial) {
    if (index >= routines_.size()) return false;
    const RoutineEntry& e = routines_[index];
    return e.alive && e.generation == generation && e.serial == serial && !e.running;
  };
  auto fireTimer = [&](const TimerItem& item) {
    if (stillWaiting(item.index, item.generation, item.serial)) ResumeRoutine(item.index);
  };
  PopDue(gameWaits_, time, fireTimer);
  PopDue(realWaits_, unscaledTime, fireTimer);

  std::vector<ListWait>& batch = waitBatch_;
  batch.clear();
  batch.swap(nextFrameWaits_);
  for (const ListWait& w : batch) {
    if (w.frame >= frameCount) {
      nextFrameWaits_.push_back(w);
    } else if (stillWaiting(w.index, w.generation, w.serial)) {
      ResumeRoutine(w.index);
    }
  }

  batch.clear();
  batch.swap(predicateWaits_);
  for (const ListWait& w : batch) {
    if (!stillWaiting(w.index, w.generation, w.serial)) continue;
    if (w.frame >= frameCount) {
      predicateWaits_.push_back(w);
      continue;
    }
    bool done = true;
    std::function<bool()> predicate = routines_[w.index].predicate;
    try {
      done = !predicate || predicate();
    } catch (const std::exception& e) {
      LogException(routines_[w.index].owner, routines_[w.index].name, e.what());
      FinishRoutine(w.index);
      continue;
    }
    if (done) {
      ResumeRoutine(w.index);
    } else {
      predicateWaits_.push_back(w);
    }
  }

  batch.clear();
  batch.swap(operationDone_);
  for (const ListWait& w : batch) {
    if (stillWaiting(w.index, w.generation, w.serial)) ResumeRoutine(w.index);
  }
}

void World::RunEndOfFrame() {
  std::vector<ListWait>& batch = waitBatch_;
  batch.clear();
  batch.swap(endOfFrameWaits_);
  for (const ListWait& w : batch) {
    if (w.index >= routines_.size()) continue;
    const RoutineEntry& e = routines_[w.index];
    if (e.alive && e.generation == w.generation && e.serial == w.serial && !e.running) {
      ResumeRoutine(w.index);
    }
  }
}

// ---- delayed calls ----

void World::Invoke(Behaviour* owner, std::string_view method, float delay, float rate,
                   bool repeating) {
  const MethodEntry* m = owner->type().FindMethod(method);
  if (m == nullptr || m->arg != ArgKind::None) {
    Debug::LogError("Invoke: " + owner->typeName() + " has no method " + std::string(method) +
                    "() to call");
    return;
  }
  if (repeating && rate <= 0.0f) {
    Debug::LogError("InvokeRepeating " + owner->typeName() + "." + std::string(method) +
                    ": the repeat rate must be above 0");
    return;
  }
  if (owner->destroyPending_) return;
  std::uint32_t index = 0;
  if (!freeInvokes_.empty()) {
    index = freeInvokes_.back();
    freeInvokes_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(invokes_.size());
    invokes_.emplace_back();
  }
  InvokeEntry& entry = invokes_[index];
  entry.alive = true;
  entry.owner = owner;
  entry.method = m;
  entry.repeating = repeating;
  entry.rate = rate;
  owner->invokes_.push_back(index);
  invokeQueue_.push(
      {time + DelaySeconds(delay), ++lastSeq_, frameCount, index, entry.generation, 0});
}

void World::RunDelayedCalls() {
  PopDue(invokeQueue_, time, [this](const TimerItem& item) {
    if (item.index >= invokes_.size()) return;
    InvokeEntry& entry = invokes_[item.index];
    if (!entry.alive || entry.generation != item.generation) return;
    Behaviour* owner = entry.owner;
    const MethodEntry* m = entry.method;
    if (entry.repeating) {
      invokeQueue_.push({item.due + DelaySeconds(entry.rate), ++lastSeq_, frameCount, item.index,
                         entry.generation, 0});
    } else {
      // A one-off call is over before it runs, so IsInvoking inside it reads false.
      entry.alive = false;
      ++entry.generation;
      auto& list = owner->invokes_;
      list.erase(std::remove(list.begin(), list.end(), item.index), list.end());
      freeInvokes_.push_back(item.index);
    }
    Call(owner, m->name.c_str(), [&] { m->call(*owner, MethodArg{}); });
  });
}

void World::CancelInvoke(Behaviour* owner, std::string_view method, bool all) {
  auto& list = owner->invokes_;
  for (auto it = list.begin(); it != list.end();) {
    InvokeEntry& entry = invokes_[*it];
    if (all || entry.method->name == method) {
      entry.alive = false;
      ++entry.generation;
      freeInvokes_.push_back(*it);
      it = list.erase(it);
    } else {
      ++it;
    }
  }
}

bool World::IsInvoking(const Behaviour* owner, std::string_view method, bool any) const {
  for (std::uint32_t index : owner->invokes_) {
    if (any || invokes_[index].method->name == method) return true;
  }
  return false;
}

}  // namespace engine::detail
