// The frame-loop half of the world: one frame's phases in the order of kFramePhases, phase hooks,
// broadcasts, deferred destroys and the reset that tests start from.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/ref.hpp"
#include "engine/core/world.hpp"
#include "engine/platform/log.hpp"

namespace engine::detail {
namespace {
// Game and unscaled times are compared with this much slack, so n steps of 1/60 s reach n/60 s.
constexpr double kTimeSlack = 1e-9;
// The most game time one frame pays in fixed steps.
constexpr double kMaxFixedCatchUp = 0.25;
}  // namespace

double DelaySeconds(double seconds) {
  if (!(seconds > 0.0)) return 0.0;
  return std::round(seconds * 1e6) / 1e6;
}

// Kept out of line, so each walk gets a tight loop of its own (measured: bench/engine/core).
template <class F>
[[gnu::noinline]] void World::Walk(FramePhase phase, F&& call) {
  PhaseList& list = phases_[BehaviourListOf(phase)];
  const char* callName = PhaseRow(phase).name;
  // Behaviours that join during the walk wait for the next frame; those that leave are nulled.
  const std::size_t count = list.items.size();
  constexpr std::size_t kAhead = 16;
  for (std::size_t i = 0; i < count; ++i) {
    // Behaviours live all over the heap: ask for the one a few calls ahead early.
    if (i + kAhead < count) __builtin_prefetch(list.items[i + kAhead]);
    Behaviour* b = list.items[i];
    if (b == nullptr) continue;
    try {
      call(b);
    } catch (const std::exception& e) {
      LogException(b, callName, e.what());
    } catch (...) {
      LogException(b, callName, "unknown exception");
    }
  }
}

int World::AddPhaseHook(FramePhase phase, std::function<void()> hook) {
  int id = ++lastPhaseHookId;
  phaseHooks.push_back({id, phase, std::move(hook)});
  ++phaseHookCount[PhaseIndex(phase)];
  return id;
}

void World::RunPhaseHooks(FramePhase phase) {
  if (phaseHookCount[PhaseIndex(phase)] == 0) return;
  // Frame-start hooks keep the line they always had; the others name the frame step.
  const char* prefix =
      phase == FramePhase::FrameStart ? "Exception in frame hook: " : "Exception in frame step: ";
  ++phaseHookDepth;
  // Hooks added during the walk wait for the next one.
  const std::size_t count = phaseHooks.size();
  for (std::size_t i = 0; i < count; ++i) {
    PhaseHook& h = phaseHooks[i];
    if (h.phase != phase || h.removed) continue;
    try {
      h.hook();
    } catch (const std::exception& e) {
      Debug::LogError(prefix + std::string(e.what()));
    } catch (...) {
      Debug::LogError(prefix + std::string("unknown exception"));
    }
  }
  if (--phaseHookDepth == 0) ErasePhaseHooks();
}

void World::RemovePhaseHook(int id) {
  for (PhaseHook& h : phaseHooks) {
    if (h.id != id || h.removed) continue;
    MarkRemoved(h);
    break;
  }
  if (phaseHookDepth == 0) ErasePhaseHooks();
}

void World::RemovePhaseHooks(FramePhase phase) {
  for (PhaseHook& h : phaseHooks) {
    if (h.phase == phase && !h.removed) MarkRemoved(h);
  }
  if (phaseHookDepth == 0) ErasePhaseHooks();
}

void World::MarkRemoved(PhaseHook& hook) {
  hook.removed = true;
  --phaseHookCount[PhaseIndex(hook.phase)];
  ++removedPhaseHooks;
}

void World::ErasePhaseHooks() {
  if (removedPhaseHooks == 0) return;
  std::erase_if(phaseHooks, [](const PhaseHook& h) { return h.removed; });
  removedPhaseHooks = 0;
}

void World::RunPhase(FramePhase phase) {
  // The phase's own work, then whatever other engine parts hooked into it.
  switch (phase) {
    case FramePhase::FixedUpdate:
      Walk(phase, [](Behaviour* b) { b->FixedUpdate(); });
      break;
    case FramePhase::Update:
      Walk(phase, [](Behaviour* b) { b->Update(); });
      break;
    case FramePhase::DelayedCalls:
      RunDelayedCalls();
      break;
    case FramePhase::Routines:
      RunRoutines();
      break;
    case FramePhase::LateUpdate:
      Walk(phase, [](Behaviour* b) { b->LateUpdate(); });
      break;
    case FramePhase::OnGUI:
      Walk(phase, [](Behaviour* b) { b->OnGUI(); });
      break;
    case FramePhase::EndOfFrame:
      RunEndOfFrame();
      break;
    case FramePhase::Destroys:
      RunDestroys();
      break;
    case FramePhase::FrameStart:
      frameStartHeadless = headless;
      break;
    case FramePhase::PhysicsStep:
    case FramePhase::NavigationStep:
    case FramePhase::AnimatorStep:
    case FramePhase::SceneLoads:
      break;  // only hooks
  }
  RunPhaseHooks(phase);
}

void World::RunFixedSteps(std::size_t firstRow, std::size_t endRow) {
  const double step = fixedDeltaTime;
  // After a stall (a frame of minutes, a window dragged, a recorded frame of 1e9 s) a frame pays
  // at most kMaxFixedCatchUp of game time in fixed steps; whole steps beyond it are dropped, so
  // the fixed clock stays on its grid and the frame ends.
  const double behind = time - fixedTime;
  if (behind > kMaxFixedCatchUp + step) {
    const double dropped = std::floor((behind - kMaxFixedCatchUp) / step) * step;
    fixedTime += dropped;
    char text[160];
    std::snprintf(text, sizeof text,
                  "fixed steps: the frame was %.3f s of game time behind; %.3f s of fixed steps "
                  "dropped",
                  behind, dropped);
    Debug::Log(text);
  }
  // The count bounds the loop even where the clock is too large for a step to move it.
  const auto most = static_cast<std::size_t>(std::ceil(kMaxFixedCatchUp / step)) + 1;
  for (std::size_t n = 0; n < most && fixedTime + step <= time + kTimeSlack; ++n) {
    fixedTime += step;
    for (std::size_t row = firstRow; row < endRow; ++row) {
      inFixedStep = true;
      RunPhase(kFramePhases[row].phase);
      // Start sees the frame's own time step, not the fixed one.
      inFixedStep = false;
      if (kFramePhases[row].startsAfter) DrainStarts();
    }
  }
}

void World::Step() {
  if (inFrame) {
    Debug::LogError("Engine::Step called from inside a frame; ignored");
    return;
  }
  inFrame = true;
  ++frameCount;
  clock->BeginFrame();
  double now = RealNow();
  // Game time adds up in double from the clock's own steps: no drift against unscaled time.
  double step = std::max(0.0, now - unscaledTime);
  double scaledStep = step * static_cast<double>(timeScale);
  unscaledTime = now;
  time += scaledStep;
  unscaledDeltaTime = static_cast<float>(step);
  deltaTime = static_cast<float>(scaledStep);

  for (std::size_t row = 0; row < kFramePhaseCount;) {
    if (!kFramePhases[row].perFixedStep) {
      RunPhase(kFramePhases[row].phase);
      if (kFramePhases[row].startsAfter) DrainStarts();
      ++row;
      continue;
    }
    std::size_t end = row;
    while (end < kFramePhaseCount && kFramePhases[end].perFixedStep) ++end;
    RunFixedSteps(row, end);
    row = end;
  }
  CompactPhases();
  inFrame = false;
}

void World::PopDue(TimerQueue& queue, double now,
                   const std::function<void(const TimerItem&)>& fire) {
  // Entries queued in this frame are never due in it, even with no delay: set them aside.
  std::vector<TimerItem> later;
  while (!queue.empty() && queue.top().due <= now + kTimeSlack) {
    TimerItem item = queue.top();
    queue.pop();
    if (item.frame >= frameCount) {
      later.push_back(item);
      continue;
    }
    fire(item);
  }
  for (const TimerItem& item : later) queue.push(item);
}

void World::RunDestroys() {
  PopDue(destroyQueue_, time, [this](const TimerItem& item) {
    if (Object* o = Resolve(item.slot)) Destroy(o, 0.0f);
  });
  // Destroy calls made by OnDestroy join this same pass.
  for (std::size_t i = 0; i < pendingDestroys_.size(); ++i) {
    if (Object* o = pendingDestroys_[i].Get()) DestroyNow(o);
  }
  pendingDestroys_.clear();
}

void World::Broadcast(const std::function<void(Behaviour*)>& call, const char* callName) {
  std::vector<Ref<Behaviour>> targets;
  ForEachObject(false, [&](GameObject* go) {
    for (Component* c : go->GetAllComponents()) {
      if (!c->type().isBehaviour) continue;
      auto* b = static_cast<Behaviour*>(c);
      if (b->awoken_) targets.emplace_back(b);
    }
    return true;
  });
  for (auto& ref : targets) {
    Behaviour* b = ref.Get();
    if (b == nullptr || !b->gameObject()->activeInHierarchy()) continue;
    Call(b, callName, [&] { call(b); });
  }
}

void World::Reset() {
  // Routine frames first: their locals may point at objects.
  routines_.ForEachAlive([this](std::uint32_t index, RoutineEntry& entry) {
    routines_.Release(index);
    Routine frame = std::move(entry.root);
  });
  // Silent teardown: no calls run, objects simply go.
  std::vector<std::unique_ptr<GameObject>> objects = std::move(objects_);
  objects_.clear();
  objects.clear();

  // Everything else starts afresh, but for what must outlive a reset: object slots and ids (a
  // Ref kept from before stays empty, never naming a new object), scene handles for the same
  // reason, and the phase hooks other engine parts wired in once.
  World fresh;
  fresh.objectSlots_ = std::move(objectSlots_);
  fresh.lastInstanceId_ = lastInstanceId_;
  fresh.lastSceneHandle_ = lastSceneHandle_;
  fresh.phaseHooks = std::move(phaseHooks);
  fresh.phaseHookCount = phaseHookCount;
  fresh.removedPhaseHooks = removedPhaseHooks;
  fresh.lastPhaseHookId = lastPhaseHookId;
  fresh.phaseHookDepth = phaseHookDepth;
  *this = std::move(fresh);
  OpenPersistentScene();
}

}  // namespace engine::detail
