/*
 * Queues scene loads and unloads and carries them out in the frame's scene-load phase. Queue reads
 * and checks a scene's file at the moment of the call, so a bad one is logged there and the
 * running scenes stay as they are; RunPendingLoads later hands the requests that are due to
 * Execute. LoadNow takes the same steps without the queue and lets DataError reach its caller. The
 * build list, the queue and the sceneLoaded handlers share one State object.
 */
#include "engine/data/scene_manager.hpp"

#include <map>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/time.hpp"
#include "engine/data/data_error.hpp"
#include "engine/data/scene_file.hpp"
#include "engine/data/scene_loader.hpp"
#include "engine/data/templates.hpp"
#include "engine/platform/log.hpp"
#include "engine/platform/trace.hpp"

namespace engine {
namespace {

// Gives Execute a way to call Complete() from outside the class.
class SceneOperation final : public AsyncOperation {
 public:
  void Finish() { Complete(); }
};

// A load uses `mode`, `entry` and `file`, an unload only `scene`. `operation` is null for
// LoadScene and LoadNow, where nobody waits for the result.
struct Request {
  bool unload = false;
  LoadSceneMode mode = LoadSceneMode::Single;
  BuildListEntry entry;
  std::shared_ptr<SceneFile> file;
  Scene scene;  // the scene to unload
  std::shared_ptr<SceneOperation> operation;
  std::int64_t readyFrame = 0;  // carried out in the scene-load phase of this frame or later
};

// LoadScene finishes at the end of this frame; asynchronous operations at the end of the next
// one at the earliest, so whoever waits for one sees at least one frame go by.
std::int64_t ReadyFrame(bool asynchronous) {
  std::int64_t frame = Time::frameCount();
  // Asked in frame 10, LoadScene is due in frame 10 and LoadSceneAsync in frame 11. Outside a
  // frame both are due in the next one.
  return asynchronous || !Engine::inFrame() ? frame + 1 : frame;
}

}  // namespace

struct SceneManager::State {
  BuildList buildList;
  std::vector<Request> pending;
  // Ordered by id, and ids only grow, so handlers run in the order they subscribed.
  std::map<int, SceneManager::SceneLoadedHandler> loadedHandlers;
  int nextHandlerId = 1;
};

SceneManager::State& SceneManager::state() {
  // Made on first use: the layers above reach the engine from their static initialisers.
  static State value;
  return value;
}

namespace {

// Called by whatever queues a request, since only this hook gets the queue carried out.
void EnsureHooked() {
  // Wiring, not state: hooked once per process, kept by every reset.
  [[maybe_unused]] static const int hook =
      Engine::AddPhaseHook(FramePhase::SceneLoads, [] { SceneManager::RunPendingLoads(); });
}

// The reference points into the build list and holds only until the list is replaced, which is why
// Prepare copies the entry.
const BuildListEntry& EntryOf(int buildIndex) {
  const BuildListEntry* entry = SceneManager::state().buildList.ByIndex(buildIndex);
  if (entry == nullptr) {
    throw DataError("Scene with build index " + std::to_string(buildIndex) +
                    " could not be loaded: it is not in the build list");
  }
  return *entry;
}

const BuildListEntry& EntryOf(std::string_view name) {
  const BuildListEntry* entry = SceneManager::state().buildList.ByName(name);
  if (entry == nullptr) {
    throw DataError("Scene \"" + std::string(name) +
                    "\" could not be loaded: it is not in the build list");
  }
  return *entry;
}

// Reads and checks the scene's file, so a bad file is refused before anything changes.
Request Prepare(const BuildListEntry& entry, LoadSceneMode mode) {
  Request request;
  request.mode = mode;
  request.entry = entry;
  // Held by pointer, so the data stays at one address while the request moves between lists.
  request.file = std::make_shared<SceneFile>(ReadSceneFile(entry.file, Templates::Library()));
  SceneLoader::Check(*request.file, Templates::Library());
  return request;
}

// A copy of what the trace needs, taken while the scene still exists. Index -1 with an empty name
// stands for no scene.
struct SceneName {
  int index = -1;
  std::string name;
};

SceneName NameOf(const Scene& scene) {
  if (!scene.IsValid()) return {};
  return {scene.buildIndex(), scene.name()};
}

void TraceChange(const SceneName& from, const SceneName& to, const char* mode) {
  Trace::Event({{"event", "scene"},
                {"from_index", from.index},
                {"from_name", from.name},
                {"to_index", to.index},
                {"to_name", to.name},
                {"mode", mode}});
}

void NotifyLoaded(const Scene& scene, LoadSceneMode mode) {
  // A copy: a handler may subscribe or unsubscribe while they run.
  auto handlers = SceneManager::state().loadedHandlers;
  // Each handler has its own try block, so one that throws does not keep the rest from running.
  // One removed during the loop is still called this time, from the copy.
  for (auto& [id, handler] : handlers) {
    try {
      handler(scene, mode);
    } catch (const std::exception& e) {
      Debug::LogError(std::string("Exception in sceneLoaded: ") + e.what());
    } catch (...) {
      Debug::LogError("Exception in sceneLoaded: unknown exception");
    }
  }
}

// Carries out one request at once. Returns the new scene for a load and an empty Scene for an
// unload.
Scene Execute(Request& request) {
  Scene result;
  if (request.unload) {
    Scene from = request.scene;
    std::vector<Scene> loaded = Scenes::Loaded();
    // Tested again although QueueUnload did so, because an earlier request may have unloaded the
    // scene since. With two scenes loaded and both queued for unloading, the first goes and the
    // second is refused as the last one.
    if (!from.IsValid() || !from.isLoaded()) {
      Debug::LogError("Scene to unload is no longer loaded");
    } else if (loaded.size() <= 1) {
      Debug::LogError("Scene \"" + from.name() +
                      "\" was not unloaded: it is the last loaded scene");
    } else {
      // Both this and the name are taken before Unload, while `from` still refers to a loaded
      // scene.
      bool wasActive = Scenes::GetActive() == from;
      SceneName unloaded = NameOf(from);
      Scenes::Unload(from);
      if (wasActive) {
        std::vector<Scene> left = Scenes::Loaded();
        // The active role passes to the first scene left.
        if (!left.empty()) Scenes::SetActive(left.front());
      }
      TraceChange(unloaded, NameOf(Scenes::GetActive()), "unload");
    }
  } else {
    SceneName from = NameOf(Scenes::GetActive());
    bool single = request.mode == LoadSceneMode::Single;
    if (single) {
      // The old scenes go before the new one is created, so this loop cannot unload the new one.
      for (const Scene& scene : Scenes::Loaded()) Scenes::Unload(scene);
    }
    Scene scene = Scenes::Create(request.entry.name, request.entry.buildIndex, request.entry.file);
    // Comes before Build, since Awake runs within it and a template placed there without a parent
    // goes to the active scene.
    if (single) Scenes::SetActive(scene);
    SceneLoader::Build(*request.file, scene, Templates::Library());
    TraceChange(from, NameOf(scene), single ? "single" : "additive");
    // Handlers run after Build, so they find the scene's objects with their fields set.
    NotifyLoaded(scene, request.mode);
    result = scene;
  }
  // Also reached when an unload was refused, so whoever waits for it is released.
  if (request.operation) request.operation->Finish();
  return result;
}

// The type of the key picks the EntryOf overload. A DataError is logged and gives nullptr, with
// nothing queued; nullptr also comes back on success when no operation was wanted.
template <class Key>
std::shared_ptr<AsyncOperation> Queue(const Key& key, LoadSceneMode mode, bool wantOperation) {
  EnsureHooked();
  try {
    Request request = Prepare(EntryOf(key), mode);
    if (wantOperation) request.operation = std::make_shared<SceneOperation>();
    request.readyFrame = ReadyFrame(wantOperation);
    // Copied out first, because the next line moves the request away.
    auto operation = request.operation;
    SceneManager::state().pending.push_back(std::move(request));
    return operation;
  } catch (const DataError& e) {
    Debug::LogError(e.what());
    return nullptr;
  }
}

// `described` serves the message only. The persistent scene is refused like one that is not
// loaded.
std::shared_ptr<AsyncOperation> QueueUnload(const Scene& scene, const std::string& described) {
  EnsureHooked();
  if (!scene.IsValid() || !scene.isLoaded() || scene == Scenes::Persistent()) {
    Debug::LogError("Scene " + described + " could not be unloaded: it is not loaded");
    return nullptr;
  }
  Request request;
  request.unload = true;
  request.scene = scene;
  request.operation = std::make_shared<SceneOperation>();
  request.readyFrame = ReadyFrame(true);
  auto operation = request.operation;
  SceneManager::state().pending.push_back(std::move(request));
  return operation;
}

}  // namespace

// Loads already queued keep their own copy of the entry and are not affected.
void SceneManager::SetBuildList(BuildList list) {
  SceneManager::state().buildList = std::move(list);
}
const BuildList& SceneManager::buildList() {
  return SceneManager::state().buildList;
}
int SceneManager::sceneCountInBuildSettings() {
  return SceneManager::state().buildList.sceneCount();
}

void SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) {
  (void)Queue(buildIndex, mode, false);
}
void SceneManager::LoadScene(std::string_view name, LoadSceneMode mode) {
  (void)Queue(name, mode, false);
}
// Returns nullptr when the scene is not in the list or its file is bad, so callers must test the
// result.
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
  return Queue(buildIndex, mode, true);
}
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name,
                                                             LoadSceneMode mode) {
  return Queue(name, mode, true);
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(int buildIndex) {
  return QueueUnload(Scenes::FindByBuildIndex(buildIndex),
                     "with build index " + std::to_string(buildIndex));
}
std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(std::string_view name) {
  return QueueUnload(Scenes::FindByName(name), "\"" + std::string(name) + "\"");
}
std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(const Scene& scene) {
  // The name is asked for only if the scene is valid.
  return QueueUnload(scene, scene.IsValid() ? "\"" + scene.name() + "\"" : "(none)");
}

// The load is complete on return, handlers included. In Single mode the scenes loaded before are
// gone by then, so a caller must not go on using their objects.
Scene SceneManager::LoadNow(int buildIndex, LoadSceneMode mode) {
  EnsureHooked();
  Request request = Prepare(EntryOf(buildIndex), mode);
  return Execute(request);
}
Scene SceneManager::LoadNow(std::string_view name, LoadSceneMode mode) {
  EnsureHooked();
  Request request = Prepare(EntryOf(name), mode);
  return Execute(request);
}

Scene SceneManager::GetActiveScene() {
  return Scenes::GetActive();
}
bool SceneManager::SetActiveScene(const Scene& scene) {
  return Scenes::SetActive(scene);
}
Scene SceneManager::GetSceneByName(std::string_view name) {
  return Scenes::FindByName(name);
}
Scene SceneManager::GetSceneByBuildIndex(int buildIndex) {
  return Scenes::FindByBuildIndex(buildIndex);
}
int SceneManager::sceneCount() {
  return Scenes::count();
}

int SceneManager::AddSceneLoaded(SceneLoadedHandler handler) {
  SceneManager::State& state = SceneManager::state();
  int id = state.nextHandlerId++;
  state.loadedHandlers[id] = std::move(handler);
  return id;
}

// An unknown id is ignored.
void SceneManager::RemoveSceneLoaded(int id) {
  SceneManager::state().loadedHandlers.erase(id);
}

void SceneManager::RunPendingLoads() {
  // Requests made while these run (a sceneLoaded handler loading on) wait for the next frame.
  std::vector<Request> requests = std::move(SceneManager::state().pending);
  // A moved-from vector has no promised content, so it is emptied explicitly.
  SceneManager::state().pending.clear();
  std::vector<Request> later;
  std::string replacedBy;
  for (Request& request : requests) {
    // In frame 10 a request due in frame 11 is set aside here and goes back to the queue below.
    if (request.readyFrame > Time::frameCount()) {
      later.push_back(std::move(request));
      continue;
    }
    bool single = !request.unload && request.mode == LoadSceneMode::Single;
    // Of two scene changes asked for in one frame the first wins: the second was asked for by
    // a scene that is already gone.
    if (single && !request.operation && !replacedBy.empty()) {
      Debug::Log("LoadScene \"" + request.entry.name + "\" dropped: \"" + replacedBy +
                 "\" was loaded first in this frame");
      continue;
    }
    Execute(request);
    if (single) replacedBy = request.entry.name;
  }
  auto& pending = SceneManager::state().pending;
  // Put in front of what was queued during this run, which keeps the order in which requests were
  // made.
  pending.insert(pending.begin(), std::make_move_iterator(later.begin()),
                 std::make_move_iterator(later.end()));
}

void SceneManager::ResetClassState() {
  // Handler ids go on counting, so an id from before the reset never removes a newer handler.
  SceneManager::state() = SceneManager::State{.nextHandlerId = SceneManager::state().nextHandlerId};
}

}  // namespace engine
