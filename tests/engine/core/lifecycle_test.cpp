/*
 * Pins down when the engine calls a behaviour's callbacks, by exact comparison of call lists.
 * Probe writes a note such as "A.Update1" to a shared journal, Frames(n) steps the engine, and a
 * test compares Journal(), or the Entries() under a prefix, with the expected sequence. The
 * journal builds up within a test until it is cleared, so later lists repeat earlier entries.
 * Thrower, Counter and Churn stay out of the journal and are judged by counters and the error log.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/construction_scope.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/ref.hpp"
#include "tests/engine/engine_fixture.hpp"

namespace {

using engine::Behaviour;
using engine::GameObject;
using engine::Time;
using enginetest::Entries;
using enginetest::Journal;
using enginetest::Note;

class Probe : public Behaviour {
 public:
  void Awake() override { Note(name() + ".Awake"); }
  void OnEnable() override { Note(name() + ".OnEnable"); }
  void Start() override { Note(name() + ".Start"); }
  void Update() override {
    Note(name() + ".Update" + std::to_string(Time::frameCount()));
    // The note is written before the hook runs, so an object the hook creates shows up right after
    // this probe's own Update note: "A.Update1", then "C.Awake".
    if (onUpdate) onUpdate(this);
  }
  void LateUpdate() override { Note(name() + ".LateUpdate" + std::to_string(Time::frameCount())); }
  void OnDisable() override { Note(name() + ".OnDisable"); }
  void OnDestroy() override { Note(name() + ".OnDestroy"); }
  void OnApplicationPause(bool paused) override { Note(name() + (paused ? ".Pause" : ".Resume")); }
  void OnApplicationQuit() override { Note(name() + ".Quit"); }

  std::function<void(Probe*)> onUpdate;
};

class Thrower : public Behaviour {
 public:
  void Start() override { throw std::runtime_error("bad start"); }
  void Update() override { throw std::logic_error("bad update"); }
};

// Only Update is overridden, so this type is walked in no other per-frame phase.
class Counter : public Behaviour {
 public:
  void Update() override { ++updates; }
  int updates = 0;
};

// With no construction scope open, adding the component to an active object runs Awake and
// OnEnable before AddComponent returns, so a hook set through `probe` first takes effect in
// Update.
GameObject* MakeProbe(const std::string& name, Probe** probe = nullptr) {
  GameObject* go = GameObject::Create(name);
  Probe* p = go->AddComponent<Probe>();
  if (probe != nullptr) *probe = p;
  return go;
}

class Lifecycle : public enginetest::EngineTest {};

TEST_F(Lifecycle, OrderAcrossObjectsIncludingOneCreatedDuringUpdate) {
  Probe* a = nullptr;
  MakeProbe("A", &a);
  MakeProbe("B");
  a->onUpdate = [](Probe* self) {
    if (Time::frameCount() == 1) MakeProbe("C");
  };

  Frames(2);

  const std::vector<std::string> expected = {
      "A.Awake",       "A.OnEnable",    "B.Awake",       "B.OnEnable",  // at creation
      "A.Start",       "B.Start",                                       // frame 1, before Update
      "A.Update1",     "C.Awake",       "C.OnEnable",    "B.Update1",   // C created in A's Update
      "C.Start",                                                        // after the Update phase
      "A.LateUpdate1", "B.LateUpdate1", "C.LateUpdate1", "A.Update2",
      "B.Update2",     "C.Update2",  // C's first Update
      "A.LateUpdate2", "B.LateUpdate2", "C.LateUpdate2",
  };
  EXPECT_EQ(Journal(), expected);
}

TEST_F(Lifecycle, DisabledBehaviourIsAwakeButNotEnabledUntilEnabled) {
  GameObject* go = GameObject::Create("D");
  Probe* p = nullptr;
  {
    engine::ConstructionScope scope;  // as a scene load: fields first, then wake up
    p = go->AddComponent<Probe>();
    // Must come before the scope closes: closing it runs Awake, and OnEnable too if the behaviour
    // is enabled at that point.
    p->SetEnabled(false);
    EXPECT_TRUE(Journal().empty());
  }
  EXPECT_EQ(Journal(), (std::vector<std::string>{"D.Awake"}));
  Frames(2);
  EXPECT_EQ(Journal().size(), 1u);

  // Start was held back through frames 1 and 2, so it runs once the behaviour is enabled, in frame
  // 3 just ahead of Update3.
  p->SetEnabled(true);
  Frames(1);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"D.Awake", "D.OnEnable", "D.Start", "D.Update3",
                                                 "D.LateUpdate3"}));
}

TEST_F(Lifecycle, ActivityChangesCallEnableAndDisableDownTheHierarchy) {
  GameObject* parent = MakeProbe("P");
  GameObject* child = GameObject::Create("K");
  // Deactivated before the component is added; on an active object AddComponent would call Awake
  // straight away.
  child->SetActive(false);
  child->AddComponent<Probe>();
  child->transform()->SetParent(parent->transform());
  EXPECT_EQ(Entries("K."), std::vector<std::string>{});  // inactive: not even Awake

  child->SetActive(true);
  EXPECT_EQ(Entries("K."), (std::vector<std::string>{"K.Awake", "K.OnEnable"}));
  Frames(1);
  Journal().clear();

  parent->SetActive(false);
  // A child keeps its own flag when its parent is switched off. That flag is what lets it come
  // back with the parent below, with no call on the child itself.
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_TRUE(child->activeSelf());
  EXPECT_EQ(Journal(), (std::vector<std::string>{"P.OnDisable", "K.OnDisable"}));
  Frames(2);
  EXPECT_EQ(Journal().size(), 2u);  // inactive objects get no calls

  // Frame 1 ran active and frames 2 and 3 inactive, so the next notes carry 4. Awake and Start do
  // not repeat on reactivation.
  parent->SetActive(true);
  Frames(1);
  EXPECT_EQ(Journal(),
            (std::vector<std::string>{"P.OnDisable", "K.OnDisable", "P.OnEnable", "K.OnEnable",
                                      "P.Update4", "K.Update4", "P.LateUpdate4", "K.LateUpdate4"}));
}

TEST_F(Lifecycle, ExceptionsAreLoggedOnceEachAndTheFrameGoesOn) {
  // Created ahead of the counter, so the throw comes earlier in the walk and the counter shows
  // whether the walk carried on.
  GameObject::Create("T")->AddComponent<Thrower>();
  auto* counter = GameObject::Create("N")->AddComponent<Counter>();

  Frames(3);

  EXPECT_EQ(counter->updates, 3);
  // Start is not retried after it throws, and Update still runs afterwards: 1 + 3 = 4 error lines
  // over three frames.
  EXPECT_EQ(log->Count("Exception in Thrower.Start: bad start"), 1);
  EXPECT_EQ(log->Count("Exception in Thrower.Update: bad update"), 3);
  EXPECT_EQ(Errors().size(), 4u);
}

TEST_F(Lifecycle, DestroyIsCarriedOutAtTheEndOfTheFrame) {
  Probe* a = nullptr;
  Probe* b = nullptr;
  MakeProbe("A", &a);
  GameObject* bObject = MakeProbe("B", &b);
  GameObject* bChild = MakeProbe("BC");
  bChild->transform()->SetParent(bObject->transform());
  engine::Ref<GameObject> bRef = bObject;
  engine::Ref<Probe> childProbe = bChild->GetComponent<Probe>();
  a->onUpdate = [bObject](Probe*) {
    // bObject is a plain pointer that dangles after frame 1; the frame check would keep later
    // updates from using it.
    if (Time::frameCount() == 1) engine::Object::Destroy(bObject);
  };

  Frames(1);

  // B still ran this frame; it went after LateUpdate, its child with it.
  auto entries = Entries("B");
  // Entries("B") picks up "B." and "BC." notes alike, which shows the order between them: both
  // OnDisable calls come before either OnDestroy, parent first.
  EXPECT_EQ(entries, (std::vector<std::string>{"B.Awake", "B.OnEnable", "BC.Awake", "BC.OnEnable",
                                               "B.Start", "BC.Start", "B.Update1", "BC.Update1",
                                               "B.LateUpdate1", "BC.LateUpdate1", "B.OnDisable",
                                               "BC.OnDisable", "B.OnDestroy", "BC.OnDestroy"}));
  EXPECT_FALSE(bRef);
  EXPECT_FALSE(childProbe);
  EXPECT_EQ(GameObject::Find("B"), nullptr);
  EXPECT_EQ(GameObject::Find("A"), a->gameObject());
}

TEST_F(Lifecycle, TimedDestroyWaitsInGameTime) {
  engine::Ref<GameObject> go = MakeProbe("X");
  // Due at game time 0.5, which at 1/60 s a frame is the 30th unfrozen frame: 27 in the first run,
  // then 2, then 1.
  engine::Object::Destroy(go.Get(), 0.5f);
  engine::Engine::Run(0.45);  // frame 27: t = 0.45
  EXPECT_TRUE(go);
  engine::Time::SetTimeScale(0.0f);
  engine::Engine::Run(5.0);
  EXPECT_TRUE(go);  // frozen game time holds it
  engine::Time::SetTimeScale(1.0f);
  Frames(2);  // game time 0.4833
  EXPECT_TRUE(go);
  Frames(1);  // game time 0.5
  EXPECT_FALSE(go);
}

TEST_F(Lifecycle, DestroyingAComponentKeepsItsObject) {
  Probe* p = nullptr;
  GameObject* go = MakeProbe("Y", &p);
  engine::Ref<Probe> ref = p;
  engine::Object::Destroy(p);
  EXPECT_EQ(go->GetComponent<Probe>(), p);  // until the end of the frame
  Frames(1);
  EXPECT_FALSE(ref);
  EXPECT_EQ(go->GetComponent<Probe>(), nullptr);
  EXPECT_EQ(GameObject::Find("Y"), go);
  EXPECT_EQ(Entries("Y.OnDestroy").size(), 1u);
}

TEST_F(Lifecycle, RefEmptiesOnDestroyAndThrowsMissingReference) {
  Probe* p = nullptr;
  MakeProbe("R", &p);
  engine::Ref<Probe> ref = p;
  // A handle to the base type tracks the same component, so it has to empty along with `ref`.
  engine::Ref<engine::Component> asComponent = ref;
  engine::Ref<Probe> never;
  EXPECT_EQ(ref->name(), "R");

  // Takes effect within the call, with no frame run. From here `p` dangles and the handles have to
  // be asked instead.
  engine::Object::DestroyImmediate(p->gameObject());
  // A new object may take the freed slot; the old handle must not follow it.
  MakeProbe("S");

  EXPECT_FALSE(ref);
  EXPECT_EQ(ref.Get(), nullptr);
  EXPECT_TRUE(ref == nullptr);
  EXPECT_FALSE(asComponent);
  try {
    (void)ref->name();
    FAIL() << "no exception";
  } catch (const engine::MissingReference& e) {
    EXPECT_NE(std::string(e.what()).find("Probe"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("destroyed"), std::string::npos) << e.what();
  }
  EXPECT_THROW((void)*never, engine::MissingReference);
  EXPECT_THROW((void)asComponent->name(), std::exception);
}

TEST_F(Lifecycle, PauseAndQuitReachActiveBehavioursAndQuitRunsOnce) {
  MakeProbe("On");
  GameObject* off = MakeProbe("Off");
  off->SetActive(false);
  // Drops the creation notes and Off.OnDisable, so what follows comes from the application calls
  // alone.
  Journal().clear();

  engine::Engine::ApplicationPause(true);
  engine::Engine::ApplicationPause(false);
  engine::Engine::ApplicationQuit();
  engine::Engine::ApplicationQuit();

  EXPECT_EQ(Journal(), (std::vector<std::string>{"On.Pause", "On.Resume", "On.Quit"}));
  EXPECT_TRUE(engine::Engine::stopRequested());
  EXPECT_EQ(engine::Engine::Run(10.0), 0);
}

TEST_F(Lifecycle, OnlyTypesThatOverrideAPhaseAreWalkedInIt) {
  auto* counter = GameObject::Create("N")->AddComponent<Counter>();
  EXPECT_EQ(counter->type().phases, engine::kPhaseUpdate);
  auto* probe = GameObject::Create("P")->AddComponent<Probe>();
  // The mask covers per-frame phases: Probe also overrides Start, OnEnable and others, yet they
  // add no bits.
  EXPECT_EQ(probe->type().phases, engine::kPhaseUpdate | engine::kPhaseLateUpdate);
}

}  // namespace

namespace {

// Each one, in its Update, destroys its neighbour at once and makes a newcomer: the walk must
// skip the dead and leave the newcomers for the next frame.
class Churn : public Behaviour {
 public:
  void Update() override {
    ++updates;
    EXPECT_TRUE(gameObject()->activeInHierarchy());
    // Originals keep bornInFrame at 0 and so pass in frame 1. A newcomer carries the number of the
    // frame that made it, so running in that frame would compare equal and fail.
    EXPECT_GT(Time::frameCount(), bornInFrame) << "a newcomer ran in the frame that made it";
    if (neighbour) engine::Object::DestroyImmediate(neighbour.Get());
    GameObject* born = GameObject::Create("Churn");
    auto* c = born->AddComponent<Churn>();
    c->bornInFrame = Time::frameCount();
    // Next frame this newcomer is the neighbour to be destroyed, before its own turn, so the
    // population stays level instead of growing.
    neighbour = born;
  }
  engine::Ref<GameObject> neighbour;
  std::int64_t bornInFrame = 0;
  int updates = 0;
};

TEST_F(Lifecycle, ObjectsMadeAndDestroyedMidWalkJoinAndLeaveSafely) {
  std::vector<Churn*> first;
  for (int i = 0; i < 50; ++i) first.push_back(GameObject::Create("Churn")->AddComponent<Churn>());
  for (int i = 0; i + 1 < 50; ++i) first[i]->neighbour = first[i + 1]->gameObject();
  Frames(4);
  // Each frame the even originals destroy their neighbours before those get their turn and
  // make as many newcomers, so 25 originals and 25 newcomers are alive after every frame.
  EXPECT_EQ(first[0]->updates, 4);
  // Even indexes survive. The odd entries of `first` dangle after frame 1 and must not be read.
  EXPECT_EQ(first[48]->updates, 4);
  EXPECT_EQ(engine::Object::FindObjectsOfType<Churn>().size(), 50u);
  EXPECT_TRUE(Errors().empty());
}

}  // namespace
