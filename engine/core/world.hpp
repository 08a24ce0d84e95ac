// World: the engine's own state behind the public object, scene, time and frame-loop API: the
// object slots that Refs follow, the objects and scenes, the per-phase lists of behaviours, the
// start queue, and the timer queues of routines, delayed calls and timed destroys. Internal to
// engine/: game code uses the public headers.
#pragma once

#include <array>
#include <coroutine>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <queue>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/core/component.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/routine.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/slot_pool.hpp"
#include "engine/platform/clock.hpp"

namespace engine::detail {

struct SceneData {
  int handle = 0;
  std::string name;
  int buildIndex = -1;
  std::string path;
  double loadTime = 0.0;
  std::vector<GameObject*> roots;
};

// Behaviours that take part in one per-frame call, in the order they joined. Leaving nulls the
// entry; the holes are closed at the end of the frame so no walk ever sees the list move.
struct PhaseList {
  std::vector<Behaviour*> items;
  std::size_t holes = 0;
};

// An entry of a timer queue; stale once `slot` names a released slot or `serial` no longer
// matches its routine's wait.
struct TimerItem {
  double due = 0.0;
  std::uint64_t seq = 0;
  std::int64_t frame = 0;  // frame in which it was queued: never due in that same frame
  SlotHandle slot;         // the routine, the delayed call or the object to destroy
  std::uint32_t serial = 0;
};
struct TimerLater {
  bool operator()(const TimerItem& a, const TimerItem& b) const {
    return a.due != b.due ? a.due > b.due : a.seq > b.seq;
  }
};
using TimerQueue = std::priority_queue<TimerItem, std::vector<TimerItem>, TimerLater>;

struct RoutineEntry {
  bool running = false;
  bool stopRequested = false;
  std::uint32_t serial = 0;  // moves on with every wait, so older queue entries go stale
  Behaviour* owner = nullptr;
  std::string name;
  Routine root;
  std::coroutine_handle<> leaf;
  std::function<bool()> predicate;
};

struct InvokeEntry {
  bool repeating = false;
  float rate = 0.0f;
  Behaviour* owner = nullptr;
  const MethodEntry* method = nullptr;
};

// A routine waiting in a list that is looked at every frame (next frame, predicates).
struct ListWait {
  SlotHandle routine;
  std::uint32_t serial = 0;
  std::int64_t frame = 0;
};

// The world is one value: Reset assigns a fresh one, carrying over only what must outlive it.
class World {
 public:
  World();
  World(World&&) = default;
  World& operator=(World&&) = default;

  // Objects and slots.
  [[nodiscard]] SlotHandle TakeSlot(Object* object);
  void ReleaseSlot(SlotHandle slot);
  [[nodiscard]] Object* Resolve(SlotHandle slot) const {
    Object* const* object = objectSlots_.Get(slot);
    return object != nullptr ? *object : nullptr;
  }
  int NextInstanceId() { return ++lastInstanceId_; }

  GameObject* CreateObject(std::string name, int sceneHandle);
  Component* Attach(GameObject* go, std::unique_ptr<Component> component,
                    const ComponentType& type);
  GameObject* Instantiate(const GameObject* original, Transform* parent, bool placeInWorld,
                          Vector3 position, Quaternion rotation);
  void Destroy(Object* object, float delay);
  void DestroyNow(Object* object);
  void DontDestroyOnLoad(Object* object);

  // Lifecycle.
  void SetActive(GameObject* go, bool active);
  void RefreshActivity(GameObject* go);
  void SetEnabled(Behaviour* b, bool enabled);
  void OpenConstruction() { ++constructionDepth_; }
  void CloseConstruction();

  // Hierarchy and scenes.
  void SetParent(Transform* child, Transform* parent, bool worldPositionStays);
  void SetSceneOfTree(GameObject* go, int sceneHandle);
  [[nodiscard]] SceneData* FindScene(int handle);
  [[nodiscard]] const SceneData* FindScene(int handle) const;
  int CreateScene(std::string name, int buildIndex, std::string path);
  void UnloadScene(int handle);
  [[nodiscard]] int activeScene() const { return activeScene_; }
  bool SetActiveScene(int handle);
  [[nodiscard]] int persistentScene() const { return persistentScene_; }
  [[nodiscard]] const std::vector<int>& sceneOrder() const { return sceneOrder_; }
  // The active scene, made (unnamed) when there is none, for objects created by code.
  int SceneForNewObjects();
  // Every object of the loaded scenes then the surviving scene, depth first; `visit` returns
  // false to stop, and an inactive subtree is skipped unless `includeInactive`.
  void ForEachObject(bool includeInactive, const std::function<bool(GameObject*)>& visit) const;

  // Routines.
  Coroutine StartRoutine(Behaviour* owner, Routine routine, std::string_view name);
  void StopRoutine(SlotHandle routine);
  void StopAllRoutines(Behaviour* owner);
  [[nodiscard]] bool RoutineRunning(SlotHandle routine) const;
  void WaitNextFrame(RoutineTicket t, std::coroutine_handle<> leaf);
  void WaitEndOfFrame(RoutineTicket t, std::coroutine_handle<> leaf);
  void WaitSeconds(RoutineTicket t, std::coroutine_handle<> leaf, double seconds, bool real);
  void WaitPredicate(RoutineTicket t, std::coroutine_handle<> leaf, std::function<bool()> until);
  void WaitOperation(RoutineTicket t, std::coroutine_handle<> leaf,
                     std::shared_ptr<AsyncOperation> operation);

  // Delayed calls.
  void Invoke(Behaviour* owner, std::string_view method, float delay, float rate, bool repeating);
  void CancelInvoke(Behaviour* owner, std::string_view method, bool all);
  [[nodiscard]] bool IsInvoking(const Behaviour* owner, std::string_view method, bool any) const;

  // Calls.
  template <class F>
  void Call(Behaviour* b, const char* call, F&& f) {
    try {
      f();
    } catch (const std::exception& e) {
      LogException(b, call, e.what());
    } catch (...) {
      LogException(b, call, "unknown exception");
    }
  }
  void LogException(const Component* c, std::string_view call, std::string_view what);

  // Frame loop.
  void Reset();
  // Makes the scene that survives scene loads (once per fresh world).
  void OpenPersistentScene();
  void Step();
  void Broadcast(const std::function<void(Behaviour*)>& call, const char* callName);

  // Time, read by Time::.
  double time = 0.0;
  double unscaledTime = 0.0;
  double fixedTime = 0.0;
  float deltaTime = 0.0f;
  float unscaledDeltaTime = 0.0f;
  float fixedDeltaTime = 0.02f;
  float timeScale = 1.0f;
  std::int64_t frameCount = 0;
  bool inFixedStep = false;
  bool inFrame = false;
  bool headless = true;
  bool stopRequested = false;
  bool quitting = false;
  std::unique_ptr<Clock> clock;
  double clockOffset = 0.0;
  [[nodiscard]] double RealNow() const { return clockOffset + clock->Now(); }

  // Phase hooks, kept across resets.
  // A deque, so hooks added while one runs leave the running one in place; removal during a
  // run only marks the hook, the walk's end erases it.
  struct PhaseHook {
    int id;
    FramePhase phase;
    std::function<void()> hook;
    bool removed = false;
  };
  std::deque<PhaseHook> phaseHooks;
  std::array<int, kFramePhaseCount> phaseHookCount{};  // hooks not removed, per phase
  int removedPhaseHooks = 0;                           // marked, not yet erased
  int lastPhaseHookId = 0;
  int phaseHookDepth = 0;
  // What the frame-start hooks are told about the run (FrameHooks::RunAll may differ).
  bool frameStartHeadless = true;
  int AddPhaseHook(FramePhase phase, std::function<void()> hook);
  void RemovePhaseHook(int id);
  void RemovePhaseHooks(FramePhase phase);
  void RunPhaseHooks(FramePhase phase);
  void MarkRemoved(PhaseHook& hook);
  void ErasePhaseHooks();

 private:
  void ActivateBehaviour(Behaviour* b);
  void DeactivateBehaviour(Behaviour* b);
  void SyncObject(GameObject* go);
  void QueueStart(Behaviour* b);
  void DrainStarts();
  void AddToPhases(Behaviour* b);
  void RemoveFromPhases(Behaviour* b);
  void CompactPhases();
  void RunPhase(FramePhase phase);
  void RunFixedSteps(std::size_t firstRow, std::size_t endRow);
  template <class F>
  void Walk(FramePhase phase, F&& call);
  void DestroyObjectNow(GameObject* go);
  void DestroyComponentNow(Component* c);
  void Forget(Behaviour* b);  // stops routines, cancels delayed calls
  void RemoveFromParentOrScene(GameObject* go);
  GameObject* CloneTree(const GameObject* original, Transform* parent, int sceneHandle,
                        CopyMap& copies);

  void ResumeRoutine(std::uint32_t index);
  void FinishRoutine(SlotHandle routine);
  void RunDelayedCalls();
  void RunRoutines();
  void RunEndOfFrame();
  void RunDestroys();
  // The routine still waiting for the wait it registered as `serial`, or null.
  [[nodiscard]] RoutineEntry* StillWaiting(SlotHandle routine, std::uint32_t serial);
  void PopDue(TimerQueue& queue, double now, const std::function<void(const TimerItem&)>& fire);

  // Declared first: destroyed last, after every object that gives its slot back.
  SlotPool<Object*> objectSlots_;
  int lastInstanceId_ = 0;

  std::vector<std::unique_ptr<GameObject>> objects_;
  std::map<int, SceneData> scenes_;
  std::vector<int> sceneOrder_;
  int activeScene_ = 0;
  int persistentScene_ = 0;
  int lastSceneHandle_ = 0;

  int constructionDepth_ = 0;
  std::vector<Ref<GameObject>> activationQueue_;
  std::vector<Ref<Behaviour>> startQueue_;
  PhaseList phases_[kBehaviourPhaseCount];

  SlotPool<RoutineEntry> routines_;
  TimerQueue gameWaits_;
  TimerQueue realWaits_;
  std::vector<ListWait> nextFrameWaits_;
  std::vector<ListWait> predicateWaits_;
  std::vector<ListWait> endOfFrameWaits_;
  std::vector<ListWait> operationDone_;
  std::vector<ListWait> waitBatch_;  // the list being worked through, kept for its capacity

  SlotPool<InvokeEntry> invokes_;
  TimerQueue invokeQueue_;

  std::vector<Ref<Object>> pendingDestroys_;
  TimerQueue destroyQueue_;  // timed destroys: the slot is the object's
  std::uint64_t lastSeq_ = 0;
};

World& TheWorld();

// A delay given in float seconds, to the microsecond: 0.1f means 0.1 s, not 0.10000000149 s, so
// a wait ends in the frame the game expects.
[[nodiscard]] double DelaySeconds(double seconds);

}  // namespace engine::detail
