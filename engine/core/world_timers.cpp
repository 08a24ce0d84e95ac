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
  SlotHandle slot = routines_.Take();
  RoutineEntry& entry = routines_[slot.index];
  entry.owner = owner;
  entry.name = std::string(name);
  entry.root = std::move(routine);
  // The waits find their entry by this ticket, so it must be in the promise before the first
  // resume.
  entry.root.handle().promise().ticket = slot;
  // The leaf is the handle to resume next. It starts at the root, and each wait replaces it with
  // the handle it was given, which may be a nested one.
  entry.leaf = entry.root.handle();
  owner->routines_.push_back(slot.index);
  // The routine runs to its first wait before this returns. If it ends at once, its slot is
  // already released and the returned Coroutine refers to a finished routine.
  ResumeRoutine(slot.index);
  return Coroutine{slot};
}

void World::ResumeRoutine(std::uint32_t index) {
  {
    RoutineEntry& entry = routines_[index];
    // While this is set, StopRoutine leaves the frame alone and StillWaiting refuses the entry, so
    // the routine is neither destroyed nor resumed while it executes.
    entry.running = true;
    entry.predicate = nullptr;
    std::coroutine_handle<> leaf = entry.leaf;
    leaf.resume();
  }
  // The pool keeps entries in place, but look again: the routine may have started others.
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
    FinishRoutine(routines_.HandleOf(index));
  } else if (entry.stopRequested) {
    FinishRoutine(routines_.HandleOf(index));
  }
}

// Ends a routine that is not executing: frees its slot, unlinks it from its owner and destroys its
// frame last. A handle that is no longer alive is ignored.
void World::FinishRoutine(SlotHandle routine) {
  RoutineEntry* found = routines_.Get(routine);
  if (found == nullptr) return;
  RoutineEntry& entry = *found;
  const std::uint32_t index = routine.index;
  routines_.Release(index);
  entry.predicate = nullptr;
  entry.leaf = {};
  if (Behaviour* owner = entry.owner) {
    auto& list = owner->routines_;
    list.erase(std::remove(list.begin(), list.end(), index), list.end());
  }
  entry.owner = nullptr;
  // The frame moves to a local so that the entry is empty before destructors run; a routine they
  // start may be given this same slot.
  Routine frame = std::move(entry.root);
  // `frame` goes here; its locals' destructors may start or stop other routines.
}

void World::StopRoutine(SlotHandle routine) {
  RoutineEntry* entry = routines_.Get(routine);
  if (entry == nullptr) return;
  // Destroying a coroutine that is not suspended is undefined behaviour, so a running one is
  // marked and ResumeRoutine finishes it. Until then RoutineRunning stays true.
  if (entry->running) {
    entry->stopRequested = true;  // it ends at its next wait
    // Its owner may be deleted before that wait comes: the entry lets go of it now.
    if (Behaviour* owner = entry->owner) {
      auto& list = owner->routines_;
      list.erase(std::remove(list.begin(), list.end(), routine.index), list.end());
      entry->owner = nullptr;
    }
  } else {
    FinishRoutine(routine);
  }
}

void World::StopAllRoutines(Behaviour* owner) {
  // Copied because StopRoutine erases from the owner's list during the loop.
  std::vector<std::uint32_t> list = owner->routines_;
  for (std::uint32_t index : list) StopRoutine(routines_.HandleOf(index));
}

bool World::RoutineRunning(SlotHandle routine) const {
  return routines_.IsAlive(routine);
}

void World::WaitNextFrame(RoutineTicket t, std::coroutine_handle<> leaf) {
  RoutineEntry* e = routines_.Get(t);
  if (e == nullptr) return;
  e->leaf = leaf;
  // The raised serial outdates earlier waits of the routine: once the entry is at 4, a record
  // holding 3 no longer matches.
  nextFrameWaits_.push_back({t, ++e->serial, frameCount});
}

void World::WaitEndOfFrame(RoutineTicket t, std::coroutine_handle<> leaf) {
  RoutineEntry* e = routines_.Get(t);
  if (e == nullptr) return;
  e->leaf = leaf;
  endOfFrameWaits_.push_back({t, ++e->serial, frameCount});
}

void World::WaitSeconds(RoutineTicket t, std::coroutine_handle<> leaf, double seconds, bool real) {
  RoutineEntry* e = routines_.Get(t);
  if (e == nullptr) return;
  e->leaf = leaf;
  // The start time and the heap must use the same clock, because RunRoutines compares each heap
  // with its own.
  double from = real ? unscaledTime : time;
  TimerItem item{from + DelaySeconds(seconds), ++lastSeq_, frameCount, t, ++e->serial};
  (real ? realWaits_ : gameWaits_).push(item);
}

void World::WaitPredicate(RoutineTicket t, std::coroutine_handle<> leaf,
                          std::function<bool()> until) {
  RoutineEntry* e = routines_.Get(t);
  if (e == nullptr) return;
  e->leaf = leaf;
  e->predicate = std::move(until);
  predicateWaits_.push_back({t, ++e->serial, frameCount});
}

void World::WaitOperation(RoutineTicket t, std::coroutine_handle<> leaf,
                          std::shared_ptr<AsyncOperation> operation) {
  RoutineEntry* e = routines_.Get(t);
  if (e == nullptr) return;
  e->leaf = leaf;
  // The record is captured by value and holds no pointer to the entry, so the operation may
  // complete after the routine was stopped.
  ListWait wait{t, ++e->serial, frameCount};
  // Completion only marks the routine ready; it resumes in the routine phase.
  operation->OnCompleted([wait] { TheWorld().operationDone_.push_back(wait); });
}

// A record counts if its slot is alive, its serial is the latest and the routine is not executing;
// otherwise null tells the caller to drop it.
RoutineEntry* World::StillWaiting(SlotHandle routine, std::uint32_t serial) {
  RoutineEntry* e = routines_.Get(routine);
  return e != nullptr && e->serial == serial && !e->running ? e : nullptr;
}

// Resumes what is due in a fixed order: game timers, real timers, next-frame waits, predicates,
// finished operations. The batch vector is shared with RunEndOfFrame, so the two must not run
// inside each other.
void World::RunRoutines() {
  auto fireTimer = [this](const TimerItem& item) {
    if (StillWaiting(item.slot, item.serial) != nullptr) ResumeRoutine(item.slot.index);
  };
  PopDue(gameWaits_, time, fireTimer);
  PopDue(realWaits_, unscaledTime, fireTimer);

  std::vector<ListWait>& batch = waitBatch_;
  batch.clear();
  // Swapping empties the member list first, so waits added by resumed routines go there and leave
  // the loop's vector untouched.
  batch.swap(nextFrameWaits_);
  for (const ListWait& w : batch) {
    // A wait made in this frame goes back: one stamped 7 is kept while frameCount is 7 and can
    // resume at 8.
    if (w.frame >= frameCount) {
      nextFrameWaits_.push_back(w);
    } else if (StillWaiting(w.routine, w.serial) != nullptr) {
      ResumeRoutine(w.routine.index);
    }
  }

  batch.clear();
  batch.swap(predicateWaits_);
  for (const ListWait& w : batch) {
    RoutineEntry* e = StillWaiting(w.routine, w.serial);
    if (e == nullptr) continue;
    if (w.frame >= frameCount) {
      predicateWaits_.push_back(w);
      continue;
    }
    // The predicate is held outside the entry while it runs (it may stop its own routine) and
    // put back when the wait goes on: moved, never copied, so waiting allocates nothing.
    bool done = true;
    std::function<bool()> predicate = std::move(e->predicate);
    try {
      done = !predicate || predicate();
    } catch (const std::exception& error) {
      // The predicate may have stopped its routine before throwing, and then nothing is logged.
      // Otherwise the error ends the routine and is not raised inside it.
      if (RoutineEntry* still = routines_.Get(w.routine)) {
        LogException(still->owner, still->name, error.what());
        FinishRoutine(w.routine);
      }
      continue;
    }
    e = StillWaiting(w.routine, w.serial);
    if (e == nullptr) continue;
    if (done) {
      ResumeRoutine(w.routine.index);
    } else {
      e->predicate = std::move(predicate);
      predicateWaits_.push_back(w);
    }
  }

  batch.clear();
  // Taken last, so operations that complete during the steps above can still resume their routines
  // in this call.
  batch.swap(operationDone_);
  for (const ListWait& w : batch) {
    if (StillWaiting(w.routine, w.serial) != nullptr) ResumeRoutine(w.routine.index);
  }
}

void World::RunEndOfFrame() {
  std::vector<ListWait>& batch = waitBatch_;
  batch.clear();
  // The frame stamp is not checked here; a wait added while the batch runs lands in the emptied
  // list and is left for the next call.
  batch.swap(endOfFrameWaits_);
  for (const ListWait& w : batch) {
    if (StillWaiting(w.routine, w.serial) != nullptr) ResumeRoutine(w.routine.index);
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
  SlotHandle slot = invokes_.Take();
  InvokeEntry& entry = invokes_[slot.index];
  entry.owner = owner;
  entry.method = m;
  entry.repeating = repeating;
  entry.rate = rate;
  owner->invokes_.push_back(slot.index);
  // The last 0 is a serial that delayed calls do not use: a live slot alone shows that the call is
  // still wanted.
  invokeQueue_.push({time + DelaySeconds(delay), ++lastSeq_, frameCount, slot, 0});
}

void World::RunDelayedCalls() {
  PopDue(invokeQueue_, time, [this](const TimerItem& item) {
    InvokeEntry* entry = invokes_.Get(item.slot);
    if (entry == nullptr) return;
    Behaviour* owner = entry->owner;
    const MethodEntry* m = entry->method;
    if (entry->repeating) {
      // Queued before the call, so the method can cancel its own repeat. Counting from the due
      // time avoids drift: due at 2.0 with rate 0.5 but run at 2.1, it comes next at 2.5.
      invokeQueue_.push(
          {item.due + DelaySeconds(entry->rate), ++lastSeq_, frameCount, item.slot, 0});
    } else {
      // A one-off call is over before it runs, so IsInvoking inside it reads false.
      invokes_.Release(item.slot.index);
      // The list must not keep a released index, because CancelInvoke and IsInvoking use it on the
      // pool unchecked.
      auto& list = owner->invokes_;
      list.erase(std::remove(list.begin(), list.end(), item.slot.index), list.end());
    }
    Call(owner, m->name.c_str(), [&] { m->call(*owner, MethodArg{}); });
  });
}

// Releasing the slot is enough: the queued item finds no entry in RunDelayedCalls and is dropped.
// With `all` set, the name is ignored.
void World::CancelInvoke(Behaviour* owner, std::string_view method, bool all) {
  auto& list = owner->invokes_;
  for (auto it = list.begin(); it != list.end();) {
    if (all || invokes_[*it].method->name == method) {
      invokes_.Release(*it);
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
