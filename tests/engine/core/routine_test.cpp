/*
 * Checks when coroutines resume, stop and fail, by reading the frame numbers that Runner's
 * routines put in their notes. StartCoroutine runs a routine at once up to its first wait; after
 * that it is resumed between Update and LateUpdate, or after LateUpdate for an end-of-frame wait.
 * Frames last 1/60 s, so a wait of 0.5 s begun at t = 0 ends in frame 30. Stopping a routine
 * destroys its frame, which FrameGuard reports, and that can come from a stop call, deactivation
 * or destruction of the object.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/game_object.hpp"
#include "engine/core/ref.hpp"
#include "tests/engine/engine_fixture.hpp"

namespace {

using engine::Behaviour;
using engine::Engine;
using engine::GameObject;
using engine::Routine;
using engine::Time;
using enginetest::Entries;
using enginetest::Journal;
using enginetest::Note;

std::string Frame() {
  return std::to_string(Time::frameCount());
}

// Notes its own destruction, to show a stopped routine's frame is gone.
struct FrameGuard {
  std::string label;
  // Runs on normal completion as well as on a stop. The text has no "@", so it stays out of
  // lookups such as Entries("game@").
  ~FrameGuard() { Note(label + " gone"); }
};

class Operation : public engine::AsyncOperation {
 public:
  void Finish() { Complete(); }
};

class Runner : public Behaviour {
 public:
  void Update() override {
    Note("Update" + Frame());
    if (onUpdate) onUpdate(this);
  }
  void LateUpdate() override { Note("LateUpdate" + Frame()); }

  Routine GameWait(float seconds) {
    FrameGuard guard{"game"};
    co_await engine::WaitForSeconds{seconds};
    Note("game@" + Frame());
  }
  Routine RealWait(float seconds) {
    co_await engine::WaitForSecondsRealtime{seconds};
    Note("real@" + Frame());
  }
  Routine Frames() {
    Note("first@" + Frame());
    co_await engine::NextFrame{};
    Note("next@" + Frame());
    co_await engine::WaitForEndOfFrame{};
    Note("eof@" + Frame());
  }
  Routine Until(const bool* flag) {
    co_await engine::WaitUntil{[flag] { return *flag; }};
    Note("until@" + Frame());
  }
  // Captures too large for a std::function to keep inline, so the predicate lives on the heap.
  Routine UntilWide(const bool* flag, const char* label, double limit) {
    co_await engine::WaitUntil{[flag, label, limit] { return *flag && label && limit > 0; }};
    // By now this condition is already false, yet the wait still costs a frame, as conditions are
    // looked at in the routine phase and not when the wait begins.
    co_await engine::WaitWhile{[flag, label, limit] { return !*flag || !label || limit <= 0; }};
    Note(std::string(label) + "@" + Frame());
  }
  Routine Child(float seconds, bool fail) {
    Note("child start@" + Frame());
    co_await engine::WaitForSeconds{seconds};
    if (fail) throw std::runtime_error("child failed");
    Note("child end@" + Frame());
  }
  Routine Parent(bool childFails) {
    try {
      // Awaiting a Routine directly runs it as part of this one, and its exception is rethrown
      // here, inside the try.
      co_await Child(0.5f, childFails);
      Note("parent after child@" + Frame());
    } catch (const std::exception& e) {
      Note(std::string("parent caught ") + e.what() + "@" + Frame());
    }
  }
  // Taken by value so the routine's frame shares ownership and the operation stays alive across
  // the wait.
  Routine Await(std::shared_ptr<Operation> op) {
    co_await op;
    Note("op done@" + Frame());
  }
  Routine Ticker() {
    FrameGuard guard{"ticker"};
    while (true) {
      co_await engine::WaitForSeconds{0.1f};
      Note("tick@" + Frame());
    }
  }
  Routine AwaitStarted(engine::Coroutine other) {
    co_await other;
    Note("other ended@" + Frame());
  }
  // Touches nothing of its own behaviour once the object is gone.
  Routine DestroysItsOwnObject() {
    // Copied to a local while `this` is valid. After DestroyImmediate the routine uses the free
    // functions Note and Frame, which need no behaviour.
    GameObject* self = gameObject();
    co_await engine::NextFrame{};
    engine::Object::DestroyImmediate(self);
    Note("destroyed@" + Frame());
    co_await engine::NextFrame{};
    Note("resumed after destroy");
  }
  Routine Fails() {
    co_await engine::NextFrame{};
    throw std::runtime_error("routine broke");
  }

  std::function<void(Runner*)> onUpdate;
};

class Routines : public enginetest::EngineTest {
 protected:
  Runner* MakeRunner(const char* name = "R") {
    return GameObject::Create(name)->AddComponent<Runner>();
  }
};

// Waits started at t = 0; the time scale is 0 for the first `frozenFrames` frames. With 1/60 s
// frames, 1 s of game time or real time ends in frame 60 plus the frozen frames for game time.
struct TimingRow {
  bool realTime;
  int frozenFrames;
  int expectedFrame;
};

class RoutineTiming : public Routines, public ::testing::WithParamInterface<TimingRow> {};

TEST_P(RoutineTiming, GameTimeWaitsFreezeAtTimeScaleZeroRealTimeWaitsGoOn) {
  const TimingRow row = GetParam();
  Runner* r = MakeRunner();
  r->StartCoroutine(row.realTime ? r->RealWait(1.0f) : r->GameWait(1.0f));
  Time::SetTimeScale(0.0f);
  Frames(row.frozenFrames);
  Time::SetTimeScale(1.0f);
  // 180 more frames, enough for the latest case: 100 frozen + 60 = frame 160.
  Engine::Run(3.0);
  auto done = Entries(row.realTime ? "real@" : "game@");
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0], (row.realTime ? "real@" : "game@") + std::to_string(row.expectedFrame));
}

INSTANTIATE_TEST_SUITE_P(Waits, RoutineTiming,
                         ::testing::Values(TimingRow{false, 0, 60}, TimingRow{true, 0, 60},
                                           TimingRow{false, 30, 90}, TimingRow{true, 30, 60},
                                           TimingRow{false, 100, 160}, TimingRow{true, 100, 60}),
                         [](const ::testing::TestParamInfo<TimingRow>& info) {
                           // GoogleTest wants unique names of letters, digits and underscores
                           // here, hence forms like "GameFrozen30".
                           return std::string(info.param.realTime ? "Real" : "Game") + "Frozen" +
                                  std::to_string(info.param.frozenFrames);
                         });

TEST_F(Routines, RunsAtOnceToItsFirstWaitThenInTheRoutinePhase) {
  Runner* r = MakeRunner();
  // Moves off frame 0 so the immediate run can be told by its number: started between frames, the
  // routine still notes frame 2.
  Frames(2);
  Journal().clear();
  r->StartCoroutine(r->Frames());
  EXPECT_EQ(Journal(), (std::vector<std::string>{"first@2"}));
  Frames(1);
  // Next frame: after Update; end of frame: after LateUpdate of the same frame.
  EXPECT_EQ(Journal(),
            (std::vector<std::string>{"first@2", "Update3", "next@3", "LateUpdate3", "eof@3"}));
}

TEST_F(Routines, WaitUntilResumesInTheFrameThatFindsItTrue) {
  Runner* r = MakeRunner();
  static bool flag = false;
  // A static keeps its value if the test is repeated in one process, so it is reset here.
  flag = false;
  r->StartCoroutine(r->Until(&flag));
  r->onUpdate = [](Runner*) {
    // Set during Update, which comes ahead of the routine phase, so the same frame 5 finds it
    // true.
    if (Time::frameCount() == 5) flag = true;
  };
  Frames(8);
  EXPECT_EQ(Entries("until@"), (std::vector<std::string>{"until@5"}));
}

TEST_F(Routines, ConditionWaitsWithLargeCapturesEndOrStopWithoutFreeingTwice) {
  Runner* r = MakeRunner();
  static bool flag = false;
  flag = false;
  r->StartCoroutine(r->UntilWide(&flag, "wide", 1.0));
  Runner* doomed = MakeRunner();
  doomed->StartCoroutine(doomed->UntilWide(&flag, "doomed", 1.0));
  Frames(2);
  engine::Object::Destroy(doomed->gameObject());  // its routine stops while it waits
  Frames(1);
  // Set after frame 3: frame 4 ends WaitUntil and frame 5 the WaitWhile behind it, giving
  // "wide@5". The doomed routine was gone at the end of frame 3.
  flag = true;
  Frames(2);
  EXPECT_EQ(Entries("wide@"), (std::vector<std::string>{"wide@5"}));
  EXPECT_TRUE(Entries("doomed@").empty());
}

TEST_F(Routines, NestedRoutineRunsInsideItsParentAndPassesItsException) {
  Runner* r = MakeRunner();
  r->StartCoroutine(r->Parent(false));
  r->StartCoroutine(r->Parent(true));
  Engine::Run(1.0);
  EXPECT_EQ(Entries("child start@"), (std::vector<std::string>{"child start@0", "child start@0"}));
  // 0.5 s is 30 frames. The failing child throws there instead of noting its end, so two starts
  // leave one end.
  EXPECT_EQ(Entries("child end@"), (std::vector<std::string>{"child end@30"}));
  EXPECT_EQ(Entries("parent"),
            (std::vector<std::string>{"parent after child@30", "parent caught child failed@30"}));
  EXPECT_TRUE(Errors().empty());
}

TEST_F(Routines, AsyncOperationResumesInTheFirstRoutinePhaseThatSeesItDone) {
  Runner* r = MakeRunner();
  auto between = std::make_shared<Operation>();
  auto during = std::make_shared<Operation>();
  auto already = std::make_shared<Operation>();
  already->Finish();
  r->StartCoroutine(r->Await(between));
  r->StartCoroutine(r->Await(during));
  r->StartCoroutine(r->Await(already));
  // An operation already done is not waited for at all: the note comes in frame 0, within
  // StartCoroutine.
  EXPECT_EQ(Entries("op done@"), (std::vector<std::string>{"op done@0"}));
  r->onUpdate = [during](Runner*) {
    if (Time::frameCount() == 5) during->Finish();
  };
  Frames(3);
  // Finished after frame 3's routine phase has passed, so frame 4 is the first to notice. The one
  // finished in Update of frame 5 is seen in that same frame.
  between->Finish();  // between frames 3 and 4
  Frames(3);
  EXPECT_EQ(Entries("op done@"), (std::vector<std::string>{"op done@0", "op done@4", "op done@5"}));
}

TEST_F(Routines, ARoutineCanWaitForOneStartedOnItsOwn) {
  Runner* r = MakeRunner();
  engine::Coroutine nap = r->StartCoroutine(r->GameWait(0.5f));
  r->StartCoroutine(r->AwaitStarted(nap));
  // An empty handle ends the wait at the first check, in frame 1, and not at once.
  r->StartCoroutine(r->AwaitStarted(engine::Coroutine{}));  // nothing to wait for
  Engine::Run(1.0);
  EXPECT_EQ(Entries("game@"), (std::vector<std::string>{"game@30"}));
  // Timed waits are resumed before conditions are looked at: the waiter goes on in the same frame.
  EXPECT_EQ(Entries("other ended@"), (std::vector<std::string>{"other ended@1", "other ended@30"}));
}

TEST_F(Routines, StopCoroutineAndStopAllEndRoutinesAndFreeTheirFrames) {
  Runner* r = MakeRunner();
  engine::Coroutine ticker = r->StartCoroutine(r->Ticker());
  engine::Coroutine game = r->StartCoroutine(r->GameWait(5.0f));
  Engine::Run(0.25);  // ticks at 0.1 and 0.2
  EXPECT_TRUE(ticker.IsRunning());
  r->StopCoroutine(ticker);
  EXPECT_FALSE(ticker.IsRunning());
  // The coroutine frame is destroyed inside StopCoroutine, without waiting for another engine
  // frame.
  EXPECT_EQ(Entries("ticker gone").size(), 1u);
  EXPECT_TRUE(game.IsRunning());
  r->StopAllCoroutines();
  EXPECT_FALSE(game.IsRunning());
  Engine::Run(6.0);
  EXPECT_EQ(Entries("tick@").size(), 2u);
  EXPECT_TRUE(Entries("game@").empty());
  EXPECT_EQ(Entries("game gone").size(), 1u);
}

TEST_F(Routines, DeactivationStopsRoutinesDisablingDoesNot) {
  Runner* disabled = MakeRunner("Disabled");
  Runner* deactivated = MakeRunner("Deactivated");
  disabled->StartCoroutine(disabled->GameWait(0.5f));
  engine::Coroutine stopped = deactivated->StartCoroutine(deactivated->GameWait(0.5f));
  // Leaves the pending wait alone: this runner supplies the single "game@30" below.
  disabled->SetEnabled(false);
  deactivated->gameObject()->SetActive(false);
  EXPECT_FALSE(stopped.IsRunning());
  deactivated->gameObject()->SetActive(true);  // a stopped routine does not come back
  Engine::Run(1.0);
  EXPECT_EQ(Entries("game@"), (std::vector<std::string>{"game@30"}));
}

TEST_F(Routines, DestroyingTheObjectStopsItsRoutines) {
  Runner* r = MakeRunner();
  engine::Coroutine c = r->StartCoroutine(r->Ticker());
  engine::Object::Destroy(r->gameObject());
  // Destruction happens at the end of frame 1, well before the first tick would be due in frame 6.
  Frames(1);
  EXPECT_FALSE(c.IsRunning());
  EXPECT_EQ(Entries("ticker gone").size(), 1u);
  Engine::Run(1.0);
  EXPECT_TRUE(Entries("tick@").empty());
}

TEST_F(Routines, ARoutineThatDestroysItsOwnObjectAtOnceEndsAtItsNextWait) {
  Runner* r = MakeRunner();
  engine::Coroutine c = r->StartCoroutine(r->DestroysItsOwnObject());
  Frames(3);
  // The routine goes on after destroying its object, since a coroutine frame must not be destroyed
  // while it is executing; it is ended at the following wait.
  EXPECT_EQ(Entries("destroyed@"), std::vector<std::string>{"destroyed@1"});
  EXPECT_FALSE(c.IsRunning());
  EXPECT_TRUE(Entries("resumed after destroy").empty());
  EXPECT_EQ(GameObject::Find("R"), nullptr);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(Routines, AThrowingRoutineEndsWithOneErrorLineAndOthersGoOn) {
  Runner* r = MakeRunner();
  // The second argument names the routine in the error line, giving "Runner.Fails".
  engine::Coroutine failing = r->StartCoroutine(r->Fails(), "Fails");
  r->StartCoroutine(r->Ticker());
  Engine::Run(0.5);
  EXPECT_FALSE(failing.IsRunning());
  EXPECT_EQ(Errors(), (std::vector<std::string>{"Exception in Runner.Fails: routine broke"}));
  // 30 frames with a tick every 6: frames 6, 12, 18, 24 and 30.
  EXPECT_EQ(Entries("tick@").size(), 5u);
}

TEST_F(Routines, AnInactiveObjectStartsNothing) {
  Runner* r = MakeRunner();
  r->gameObject()->SetActive(false);
  // Calling Frames() makes the routine without running its body. StartCoroutine would do that, and
  // here it refuses, so even "first@" is missing.
  engine::Coroutine c = r->StartCoroutine(r->Frames());
  EXPECT_FALSE(c.IsRunning());
  EXPECT_TRUE(Entries("first@").empty());
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_NE(Errors()[0].find("inactive"), std::string::npos);
}

}  // namespace
