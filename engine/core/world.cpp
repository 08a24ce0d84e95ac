// The object model half of the world: slots, objects and components, activity and the
// lifecycle calls it causes, the hierarchy, scenes, instantiation and destruction.
#include "engine/core/world.hpp"

#include <algorithm>

#include "engine/core/construction_scope.hpp"
#include "engine/core/ref.hpp"
#include "engine/platform/log.hpp"

namespace engine::detail {

// Keeps game objects in one shared World and decides when their behaviours receive lifecycle
// calls. Creating, cloning, enabling, reparenting or destroying an object updates its flags and
// lists, then leads to ActivateBehaviour or DeactivateBehaviour, which pair OnEnable with
// OnDisable. While a construction scope is open, activations collect in a queue that
// CloseConstruction walks when the outermost scope ends. An activated behaviour waits in the start
// queue until DrainStarts calls Start, and then joins the per-phase lists that the frame loop
// walks. Calls into game code can create or destroy objects, so work that spans them is held by
// Ref or walked by index.
World& TheWorld() {
  // Never destroyed: objects outlive every other static at exit, and nothing runs their calls.
  static World* world = [] {
    auto* made = new World();
    made->OpenPersistentScene();
    return made;
  }();
  return *world;
}

// The provider looks the world up at each log call instead of capturing `this`: Reset builds a
// second World and moves it into the first, so a captured pointer could name the temporary. With
// no active scene the scene name is empty.
World::World() : clock(std::make_unique<VirtualClock>()) {
  Debug::SetContextProvider([] {
    World& w = TheWorld();
    const SceneData* active = w.FindScene(w.activeScene());
    return LogContext{w.unscaledTime, w.frameCount, active ? active->name : std::string()};
  });
}

// Separate from the constructor because Reset must first carry lastSceneHandle_ into the fresh
// world, so that the new scene gets an unused handle. The scene stays out of sceneOrder_, so it
// can't become the active scene when another is unloaded. Handles start at 1, which leaves 0 to
// mean no scene.
void World::OpenPersistentScene() {
  persistentScene_ = ++lastSceneHandle_;
  scenes_[persistentScene_] = SceneData{persistentScene_, Scenes::kPersistentName, -1, {}, 0.0, {}};
}

// The slot maps a handle to the object's address, which is what Resolve reads back.
SlotHandle World::TakeSlot(Object* object) {
  SlotHandle slot = objectSlots_.Take();
  objectSlots_[slot.index] = object;
  return slot;
}

// A handle that is no longer alive is ignored, so releasing twice can't free a slot that has since
// gone to another object.
void World::ReleaseSlot(SlotHandle slot) {
  if (objectSlots_.IsAlive(slot)) objectSlots_.Release(slot.index);
}

void World::LogException(const Component* c, std::string_view call, std::string_view what) {
  std::string type = c != nullptr && c->type_ != nullptr ? c->type_->name : "Component";
  Debug::LogError("Exception in " + type + "." + std::string(call) + ": " + std::string(what));
}

// ---- objects and components ----

GameObject* World::CreateObject(std::string name, int sceneHandle) {
  std::unique_ptr<GameObject> owned(new GameObject(std::move(name)));
  GameObject* go = owned.get();
  // worldIndex_ must equal the object's position in objects_; DestroyObjectNow relies on it to
  // find and remove the object without a search.
  go->worldIndex_ = objects_.size();
  objects_.push_back(std::move(owned));
  auto transform = std::make_unique<Transform>();
  transform->SetName(go->name());
  transform->gameObject_ = go;
  transform->type_ = &ComponentTypeOf<Transform>();
  go->transform_ = transform.get();
  // The Transform is an ordinary entry of components_, owned there, while transform_ is a plain
  // pointer to it. Code that copies components has to skip it.
  go->components_.push_back(std::move(transform));
  go->sceneHandle_ = sceneHandle;
  if (SceneData* scene = FindScene(sceneHandle)) scene->roots.push_back(go);
  return go;
}

// Takes ownership of the component and binds it to the object. Outside construction an active
// object's behaviour gets Awake and OnEnable before this returns; during construction the object
// is queued once, however many behaviours are attached.
Component* World::Attach(GameObject* go, std::unique_ptr<Component> component,
                         const ComponentType& type) {
  Component* c = component.get();
  c->gameObject_ = go;
  c->type_ = &type;
  c->SetName(go->name());
  go->components_.push_back(std::move(component));
  auto* b = type.isBehaviour ? static_cast<Behaviour*>(c) : nullptr;
  if (b != nullptr && go->activeInHierarchy_) {
    if (constructionDepth_ > 0) {
      if (!go->activationQueued_) {
        go->activationQueued_ = true;
        activationQueue_.emplace_back(go);
      }
    } else {
      ActivateBehaviour(b);
    }
  }
  return c;
}

// ---- lifecycle ----

void World::ActivateBehaviour(Behaviour* b) {
  GameObject* go = b->gameObject();
  if (!b->awoken_) {
    // Set before the call, so an Awake that leads back here doesn't run a second time.
    b->awoken_ = true;
    Call(b, "Awake", [b] { b->Awake(); });
  }
  // Tested after Awake, because Awake may itself disable the behaviour or deactivate its object.
  if (!go->activeInHierarchy_ || !b->enabled_ || b->live_ || b->destroyPending_) return;
  b->live_ = true;
  Call(b, "OnEnable", [b] { b->OnEnable(); });
  // OnEnable may have switched the behaviour off again; it must then join neither the phases nor
  // the start queue.
  if (!b->live_) return;
  // Start runs once per behaviour, so one that is enabled again goes straight back into its
  // phases, at the end of each list.
  if (b->started_) {
    AddToPhases(b);
  } else {
    QueueStart(b);
  }
}

void World::DeactivateBehaviour(Behaviour* b) {
  if (!b->live_) return;
  // Cleared before OnDisable, so a nested deactivation returns at the top and OnDisable isn't
  // repeated.
  b->live_ = false;
  RemoveFromPhases(b);
  Call(b, "OnDisable", [b] { b->OnDisable(); });
}

// The flag keeps a behaviour to one entry. If it is disabled and enabled again before the drain,
// the entry already queued serves.
void World::QueueStart(Behaviour* b) {
  if (b->startQueued_) return;
  b->startQueued_ = true;
  startQueue_.emplace_back(b);
}

void World::DrainStarts() {
  // Start may enable more behaviours: the queue grows while it is walked.
  for (std::size_t i = 0; i < startQueue_.size(); ++i) {
    Behaviour* b = startQueue_[i].Get();
    if (b == nullptr) continue;
    // Cleared even when Start is skipped below, so a behaviour disabled before its Start can be
    // queued again the next time it is enabled.
    b->startQueued_ = false;
    if (!b->live_ || b->started_) continue;
    // Set before the call: if Start disables and re-enables its behaviour, ActivateBehaviour then
    // adds it to the phases instead of queueing another Start. The AddToPhases below finds the
    // slots taken and adds nothing.
    b->started_ = true;
    Call(b, "Start", [b] { b->Start(); });
    if (b->live_) AddToPhases(b);
  }
  startQueue_.clear();
}

// Joins the lists whose bits are set in the type's phase mask. phaseSlot_ holds the position in
// each list, or a negative value when absent, which also makes a repeated call harmless.
void World::AddToPhases(Behaviour* b) {
  unsigned phases = b->type_->phases;
  for (int p = 0; p < kBehaviourPhaseCount; ++p) {
    if ((phases & PhaseBit(kBehaviourPhases[static_cast<std::size_t>(p)])) == 0 ||
        b->phaseSlot_[p] >= 0)
      continue;
    b->phaseSlot_[p] = static_cast<std::int32_t>(phases_[p].items.size());
    phases_[p].items.push_back(b);
  }
}

// Nulls the entries in place, so the positions stored by other behaviours stay right and a walk in
// progress keeps its index.
void World::RemoveFromPhases(Behaviour* b) {
  for (int p = 0; p < kBehaviourPhaseCount; ++p) {
    std::int32_t slot = b->phaseSlot_[p];
    if (slot < 0) continue;
    phases_[p].items[static_cast<std::size_t>(slot)] = nullptr;
    ++phases_[p].holes;
    b->phaseSlot_[p] = -1;
  }
}

// Closes the gaps while keeping the order. For items A, null, B the loop writes A to 0 and B to 1,
// updates B's slot from 2 to 1, and cuts the list to two. Step calls this after its phases, when
// its walks have ended.
void World::CompactPhases() {
  for (int p = 0; p < kBehaviourPhaseCount; ++p) {
    PhaseList& list = phases_[p];
    if (list.holes == 0) continue;
    std::size_t out = 0;
    for (Behaviour* b : list.items) {
      if (b == nullptr) continue;
      b->phaseSlot_[p] = static_cast<std::int32_t>(out);
      list.items[out++] = b;
    }
    list.items.resize(out);
    list.holes = 0;
  }
}

// Brings an object's behaviours in line with its activeInHierarchy_ flag, which the caller has
// already set. Behaviours already in the right state pass through without calls.
void World::SyncObject(GameObject* go) {
  // Lifecycle calls may add or remove components: walk by index, holding each by reference.
  for (std::size_t i = 0; i < go->components_.size(); ++i) {
    Component* c = go->components_[i].get();
    if (!c->type_->isBehaviour || c->destroyPending_) continue;
    auto* b = static_cast<Behaviour*>(c);
    Ref<GameObject> keep = go;
    if (go->activeInHierarchy_) {
      ActivateBehaviour(b);
    } else {
      DeactivateBehaviour(b);
      // Deactivating an object stops its behaviours' routines, including those of disabled
      // behaviours. Disabling one behaviour through SetEnabled leaves its routines running.
      StopAllRoutines(b);
    }
    // A lifecycle call may have destroyed the object, and its component list with it.
    if (keep.Get() == nullptr) return;
  }
}

// activeSelf_ is the object's own switch; RefreshActivity derives activeInHierarchy_ from it and
// the ancestors, so switching on a child of an inactive parent causes no calls.
void World::SetActive(GameObject* go, bool active) {
  if (go->activeSelf_ == active) return;
  go->activeSelf_ = active;
  RefreshActivity(go);
}

void World::RefreshActivity(GameObject* root) {
  GameObject* parent = root->ParentObject();
  bool parentActive = parent == nullptr || parent->activeInHierarchy_;
  // Flags first for the whole subtree, then the calls, so every call sees the final state.
  std::vector<Ref<GameObject>> changed;
  std::function<void(GameObject*, bool)> mark = [&](GameObject* go, bool above) {
    bool now = above && go->activeSelf_;
    // Descendants depend on this object only through activeInHierarchy_, so when that is unchanged
    // the walk need not go deeper.
    if (now == go->activeInHierarchy_) return;
    go->activeInHierarchy_ = now;
    changed.emplace_back(go);
    for (Transform* child : go->transform_->children_) mark(child->gameObject(), now);
  };
  mark(root, parentActive);
  for (const Ref<GameObject>& ref : changed) {
    GameObject* go = ref.Get();
    if (go == nullptr || go->destroyPending_) continue;
    // Only activation waits for construction to end; deactivation takes effect at once.
    if (go->activeInHierarchy_ && constructionDepth_ > 0) {
      if (!go->activationQueued_) {
        go->activationQueued_ = true;
        activationQueue_.push_back(ref);
      }
      continue;
    }
    SyncObject(go);
  }
}

// On an inactive object only the flag changes, and ActivateBehaviour reads it when the object
// becomes active.
void World::SetEnabled(Behaviour* b, bool enabled) {
  if (b->enabled_ == enabled) return;
  b->enabled_ = enabled;
  GameObject* go = b->gameObject();
  if (go == nullptr || !go->activeInHierarchy_) return;
  if (!enabled) {
    DeactivateBehaviour(b);
  } else if (constructionDepth_ > 0) {
    if (!go->activationQueued_) {
      go->activationQueued_ = true;
      activationQueue_.emplace_back(go);
    }
  } else {
    ActivateBehaviour(b);
  }
}

// Inner scopes only lower the depth. The outermost one brings it to zero before the walk, so
// behaviours attached by the calls made here activate at once.
void World::CloseConstruction() {
  if (--constructionDepth_ > 0) return;
  // Objects activated by these calls join the same walk.
  for (std::size_t i = 0; i < activationQueue_.size(); ++i) {
    GameObject* go = activationQueue_[i].Get();
    if (go == nullptr) continue;
    go->activationQueued_ = false;
    // An object may have been deactivated or marked for destruction since it was queued, so its
    // state is checked again.
    if (go->activeInHierarchy_ && !go->destroyPending_) SyncObject(go);
  }
  activationQueue_.clear();
}

// ---- hierarchy and scenes ----

void World::RemoveFromParentOrScene(GameObject* go) {
  Transform* t = go->transform_;
  if (t->parent_ != nullptr) {
    auto& siblings = t->parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), t), siblings.end());
    t->parent_ = nullptr;
    t->Touch();
  } else if (SceneData* scene = FindScene(go->sceneHandle_)) {
    auto& roots = scene->roots;
    roots.erase(std::remove(roots.begin(), roots.end(), go), roots.end());
  }
}

void World::SetSceneOfTree(GameObject* go, int sceneHandle) {
  // Only a root appears in a scene's list. The move must come before the handles are rewritten,
  // since the removal finds the old list through sceneHandle_.
  if (go->transform_->parent_ == nullptr && go->sceneHandle_ != sceneHandle) {
    RemoveFromParentOrScene(go);
    if (SceneData* scene = FindScene(sceneHandle)) scene->roots.push_back(go);
  }
  std::function<void(GameObject*)> set = [&](GameObject* at) {
    at->sceneHandle_ = sceneHandle;
    for (Transform* child : at->transform_->children_) set(child->gameObject());
  };
  set(go);
}

void World::SetParent(Transform* child, Transform* parent, bool worldPositionStays) {
  if (child->parent_ == parent) return;
  // Refuses a parent from the child's own subtree, which would make a cycle and leave the
  // recursive walks without an end.
  if (parent != nullptr && parent->IsChildOf(child)) {
    Debug::LogError("SetParent: " + parent->gameObject()->path() + " is inside " +
                    child->gameObject()->path());
    return;
  }
  // World values are read before the link changes, since afterwards they would be computed through
  // the new parent.
  Vector3 position = child->position();
  Quaternion rotation = child->rotation();
  Vector3 scale = child->lossyScale();
  GameObject* go = child->gameObject();
  RemoveFromParentOrScene(go);
  child->parent_ = parent;
  child->Touch();
  if (parent != nullptr) {
    parent->children_.push_back(child);
    // The parent link is already set, so this rewrites the handles of the subtree without touching
    // any root list.
    SetSceneOfTree(go, parent->gameObject()->sceneHandle_);
  } else if (SceneData* scene = FindScene(go->sceneHandle_)) {
    scene->roots.push_back(go);
  }
  if (worldPositionStays) {
    child->SetPosition(position);
    child->SetRotation(rotation);
    Vector3 parentScale = parent ? parent->lossyScale() : Vector3::one();
    // Local scale is world scale divided by the parent's: 6 under a parent of 2 becomes 3. A zero
    // parent scale would divide by zero, so the world value is kept instead.
    auto safe = [](float a, float b) { return b == 0.0f ? a : a / b; };
    child->localScale_ = {safe(scale.x, parentScale.x), safe(scale.y, parentScale.y),
                          safe(scale.z, parentScale.z)};
    child->Touch();
  }
  // The new parent may be active where the old one wasn't, or the reverse.
  RefreshActivity(go);
}

// Returns null for an unknown handle. The pointer stays valid while other scenes come and go, as
// map entries don't move, but not past the erase of this scene.
SceneData* World::FindScene(int handle) {
  auto it = scenes_.find(handle);
  return it == scenes_.end() ? nullptr : &it->second;
}

const SceneData* World::FindScene(int handle) const {
  auto it = scenes_.find(handle);
  return it == scenes_.end() ? nullptr : &it->second;
}

int World::CreateScene(std::string name, int buildIndex, std::string path) {
  int handle = ++lastSceneHandle_;
  scenes_[handle] = SceneData{handle, std::move(name), buildIndex, std::move(path), time, {}};
  sceneOrder_.push_back(handle);
  // The new scene becomes active only if no existing scene is.
  if (FindScene(activeScene_) == nullptr) activeScene_ = handle;
  return handle;
}

void World::UnloadScene(int handle) {
  if (handle == persistentScene_ || FindScene(handle) == nullptr) return;
  // OnDestroy calls may add objects to the scene being unloaded: a few passes take those too.
  for (int pass = 0; pass < 8; ++pass) {
    SceneData* scene = FindScene(handle);
    if (scene == nullptr || scene->roots.empty()) break;
    // Destroying a root edits scene->roots, and its OnDestroy may destroy other roots, so the pass
    // works on a copy made of Refs.
    std::vector<Ref<GameObject>> roots(scene->roots.begin(), scene->roots.end());
    for (auto& root : roots) {
      if (GameObject* go = root.Get()) DestroyObjectNow(go);
    }
  }
  scenes_.erase(handle);
  sceneOrder_.erase(std::remove(sceneOrder_.begin(), sceneOrder_.end(), handle), sceneOrder_.end());
  if (activeScene_ == handle) activeScene_ = sceneOrder_.empty() ? 0 : sceneOrder_.front();
}

bool World::SetActiveScene(int handle) {
  if (handle == persistentScene_ || FindScene(handle) == nullptr) return false;
  activeScene_ = handle;
  return true;
}

// CreateScene makes its scene active when none is, so activeScene_ is valid by the return.
int World::SceneForNewObjects() {
  if (FindScene(activeScene_) == nullptr) CreateScene("", -1, {});
  return activeScene_;
}

void World::ForEachObject(bool includeInactive,
                          const std::function<bool(GameObject*)>& visit) const {
  std::function<bool(GameObject*)> walk = [&](GameObject* go) {
    // True here means carry on with the siblings; only a false from `visit` ends the whole walk.
    if (!includeInactive && !go->activeInHierarchy_) return true;
    if (!visit(go)) return false;
    for (Transform* child : go->transform_->children_) {
      if (!walk(child->gameObject())) return false;
    }
    return true;
  };
  std::vector<int> order = sceneOrder_;
  order.push_back(persistentScene_);
  for (int handle : order) {
    const SceneData* scene = FindScene(handle);
    if (scene == nullptr) continue;
    // The copy lets `visit` add or move roots. It holds plain pointers, so `visit` must not
    // destroy objects; Broadcast collects Refs first and makes its calls afterwards.
    std::vector<GameObject*> roots = scene->roots;
    for (GameObject* root : roots) {
      if (!walk(root)) return;
    }
  }
}

// ---- instantiate ----

GameObject* World::CloneTree(const GameObject* original, Transform* parent, int sceneHandle,
                             CopyMap& copies) {
  GameObject* copy = CreateObject(original->name(), sceneHandle);
  copies[original] = copy;
  copies[original->transform_] = copy->transform_;
  copy->tag_ = original->tag_;
  copy->layer_ = original->layer_;
  copy->activeSelf_ = original->activeSelf_;
  if (parent != nullptr) {
    // CreateObject listed the copy as a scene root; under a parent it must leave that list.
    RemoveFromParentOrScene(copy);
    copy->transform_->parent_ = parent;
    parent->children_.push_back(copy->transform_);
  }
  GameObject* above = parent ? parent->gameObject() : nullptr;
  // Set directly, without lifecycle calls. The parent's copy is finished first, so its flag can
  // already be read here.
  copy->activeInHierarchy_ = copy->activeSelf_ && (above == nullptr || above->activeInHierarchy_);
  const Transform* from = original->transform_;
  copy->transform_->localPosition_ = from->localPosition_;
  copy->transform_->localRotation_ = from->localRotation_;
  copy->transform_->localScale_ = from->localScale_;
  copy->transform_->Touch();
  for (const auto& c : original->components_) {
    if (c.get() == from) continue;
    // A component type without a clone function is logged and left out; the rest of the object is
    // still copied.
    if (!c->type_->clone) {
      Debug::LogError("Instantiate: " + c->type_->name + " on " + original->path() +
                      " cannot be copied");
      continue;
    }
    copies[c.get()] = Attach(copy, c->type_->clone(*c), *c->type_);
  }
  for (Transform* child : from->children_)
    CloneTree(child->gameObject(), copy->transform_, sceneHandle, copies);
  return copy;
}

GameObject* World::Instantiate(const GameObject* original, Transform* parent, bool placeInWorld,
                               Vector3 position, Quaternion rotation) {
  if (original == nullptr) return nullptr;
  int sceneHandle = parent ? parent->gameObject()->sceneHandle_ : SceneForNewObjects();
  GameObject* copy = nullptr;
  {
    // Holds back Awake and OnEnable while the copy is incomplete. Inside an outer scope they wait
    // for that one to close.
    ConstructionScope scope;
    CopyMap copies;
    copy = CloneTree(original, parent, sceneHandle, copies);
    // References inside the original hierarchy move to the copy before anything wakes up.
    for (const auto& [from, to] : copies) {
      auto* component = dynamic_cast<Component*>(to);
      if (component == nullptr) continue;
      // Follows the base types too, so that references declared in a base class are redirected as
      // well.
      for (const ComponentType* t = component->type_; t != nullptr; t = t->base) {
        for (const FieldEntry& field : t->fields) {
          if (field.remap) field.remap(*component, copies);
        }
      }
    }
    copy->Rename(original->name() + "(Clone)");
    if (placeInWorld) copy->transform_->SetPositionAndRotation(position, rotation);
    if (copy->activeInHierarchy_) {
      // Wake the copy top-down once it is complete.
      std::function<void(GameObject*)> queue = [&](GameObject* go) {
        if (!go->activeInHierarchy_) return;
        // Attach may have queued this object already while cloning; the flag prevents a second
        // entry.
        if (!go->activationQueued_) {
          go->activationQueued_ = true;
          activationQueue_.emplace_back(go);
        }
        for (Transform* child : go->transform_->children_) queue(child->gameObject());
      };
      queue(copy);
    }
  }
  return copy;
}

// ---- destroy ----

void World::Destroy(Object* object, float delay) {
  if (auto* t = dynamic_cast<Transform*>(object)) {
    Debug::LogError("Destroy: a Transform goes with its object (" + t->gameObject()->path() + ")");
    return;
  }
  if (delay > 0.0f) {
    // The entry stores the slot, not the pointer, so an object destroyed earlier resolves to null
    // when the time comes. It isn't marked pending until then, and lastSeq_ keeps equal times in
    // request order.
    destroyQueue_.push({time + DelaySeconds(delay), ++lastSeq_, frameCount, object->slot(), 0});
    return;
  }
  if (auto* go = dynamic_cast<GameObject*>(object)) {
    if (go->destroyPending_) return;
    go->destroyPending_ = true;
  } else if (auto* c = dynamic_cast<Component*>(object)) {
    if (c->destroyPending_) return;
    c->destroyPending_ = true;
  }
  pendingDestroys_.emplace_back(object);
}

void World::DestroyNow(Object* object) {
  if (auto* go = dynamic_cast<GameObject*>(object)) {
    DestroyObjectNow(go);
  } else if (auto* t = dynamic_cast<Transform*>(object)) {
    Debug::LogError("Destroy: a Transform goes with its object (" + t->gameObject()->path() + ")");
  } else if (auto* c = dynamic_cast<Component*>(object)) {
    DestroyComponentNow(c);
  }
}

void World::Forget(Behaviour* b) {
  StopAllRoutines(b);
  CancelInvoke(b, {}, true);
}

void World::DestroyComponentNow(Component* c) {
  GameObject* go = c->gameObject();
  if (go == nullptr) return;
  // Keeps ActivateBehaviour from making the behaviour live again during the calls below.
  c->destroyPending_ = true;
  if (c->type_->isBehaviour) {
    auto* b = static_cast<Behaviour*>(c);
    DeactivateBehaviour(b);
    if (b->awoken_) Call(b, "OnDestroy", [b] { b->OnDestroy(); });
    Forget(b);
  }
  auto& list = go->components_;
  // Searched after the calls, since OnDisable or OnDestroy may have changed the list.
  auto it = std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; });
  if (it == list.end()) return;
  // Ownership moves out first, so the component is deleted at the end of the function, once the
  // list no longer holds it.
  std::unique_ptr<Component> owned = std::move(*it);
  list.erase(it);
}

void World::DestroyObjectNow(GameObject* root) {
  // Goes on only if objects_ holds this very object at its recorded index.
  if (root->worldIndex_ >= objects_.size() || objects_[root->worldIndex_].get() != root) return;
  std::vector<GameObject*> tree;
  std::function<void(GameObject*)> collect = [&](GameObject* go) {
    tree.push_back(go);
    for (Transform* child : go->transform_->children_) collect(child->gameObject());
  };
  collect(root);
  // An OnDisable or OnDestroy below may ask to destroy the same object again; the outer call
  // finishes the job.
  if (root->destroying_) return;
  for (GameObject* go : tree) {
    go->destroyPending_ = true;
    go->destroying_ = true;
  }
  // OnDisable for everything live, then OnDestroy for everything that woke up.
  std::vector<Ref<Behaviour>> dying;
  for (GameObject* go : tree) {
    for (auto& c : go->components_) {
      if (c->type_->isBehaviour) dying.emplace_back(static_cast<Behaviour*>(c.get()));
    }
  }
  for (auto& ref : dying) {
    if (Behaviour* b = ref.Get()) DeactivateBehaviour(b);
  }
  for (auto& ref : dying) {
    Behaviour* b = ref.Get();
    if (b != nullptr && b->awoken_) Call(b, "OnDestroy", [b] { b->OnDestroy(); });
  }
  // Runs after the OnDestroy calls, so routines and delayed calls they started are dropped too.
  for (auto& ref : dying) {
    if (Behaviour* b = ref.Get()) Forget(b);
  }
  RemoveFromParentOrScene(root);
  // Children first, so no object is deleted while another still points at it.
  for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
    GameObject* go = *it;
    go->transform_->children_.clear();
    // Read afresh on each turn, because an earlier removal may have moved this object. The last
    // object fills the gap: removing index 1 of five moves the one at 4 to 1 and updates its
    // worldIndex_.
    std::size_t index = go->worldIndex_;
    std::unique_ptr<GameObject> owned = std::move(objects_[index]);
    if (index + 1 != objects_.size()) {
      objects_[index] = std::move(objects_.back());
      objects_[index]->worldIndex_ = index;
    }
    objects_.pop_back();
  }
}

void World::DontDestroyOnLoad(Object* object) {
  GameObject* go = dynamic_cast<GameObject*>(object);
  if (go == nullptr) {
    if (auto* c = dynamic_cast<Component*>(object)) go = c->gameObject();
  }
  if (go == nullptr) return;
  // The whole hierarchy moves, even when a child or a component was passed. UnloadScene refuses
  // the persistent scene, so the tree outlives scene unloads.
  GameObject* root = go->transform_->root()->gameObject();
  SetSceneOfTree(root, persistentScene_);
}

}  // namespace engine::detail
