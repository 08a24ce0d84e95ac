#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/frame_hooks.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/platform/log.hpp"
#include "tests/engine/engine_fixture.hpp"

namespace {

using engine::Engine;
using engine::Time;

class Physics : public engine::Behaviour {
 public:
  // Reads the clock from inside the fixed step, because Time answers differently here than in
  // Update: deltaTime is the fixed step length and time is the moment of that step.
  void FixedUpdate() override {
    ++steps;
    fixedDelta = Time::deltaTime();
    lastFixedTime = Time::time();
  }
  void Update() override { lastDelta = Time::deltaTime(); }
  int steps = 0;
  float fixedDelta = 0.0f;
  float lastDelta = 0.0f;
  double lastFixedTime = 0.0;
};

class Timing : public enginetest::EngineTest {};

TEST_F(Timing, GameTimeFollowsTheTimeScaleUnscaledTimeDoesNot) {
  // Ten frames of 0.1 s give 1.0 s on both clocks. At scale 0.5 the next ten add 10 * 0.1 * 0.5 =
  // 0.5 s of game time but a full 1.0 s unscaled, hence 1.5 and 2.0.
  Engine::SetClock(std::make_unique<engine::VirtualClock>(0.1));
  Frames(10);
  EXPECT_NEAR(Time::time(), 1.0, 1e-9);
  Time::SetTimeScale(0.5f);
  Frames(10);
  EXPECT_NEAR(Time::time(), 1.5, 1e-9);
  EXPECT_NEAR(Time::unscaledTime(), 2.0, 1e-9);
  EXPECT_NEAR(Time::realtimeSinceStartup(), 2.0, 1e-9);
  EXPECT_FLOAT_EQ(Time::deltaTime(), 0.05f);
  EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.1f);
  EXPECT_EQ(Time::frameCount(), 20);
  // A negative scale is held at zero, so game time can stop but not run backwards.
  Time::SetTimeScale(-3.0f);
  EXPECT_EQ(Time::timeScale(), 0.0f);

  // A clock swapped mid-run counts on from the current unscaled time.
  Engine::SetClock(std::make_unique<engine::VirtualClock>(0.25));
  // Two frames of 0.25 s take unscaled time from 2.0 to 2.5, while game time stays at 1.5 because
  // the scale is still zero.
  Frames(2);
  EXPECT_NEAR(Time::unscaledTime(), 2.5, 1e-9);
  EXPECT_NEAR(Time::time(), 1.5, 1e-9);
}

TEST_F(Timing, FixedStepsRunEveryFiftiethOfAGameSecondAndStopAtTimeScaleZero) {
  auto* body = engine::GameObject::Create("Body")->AddComponent<Physics>();
  int physicsSteps = 0;
  int hook = Engine::AddPhaseHook(engine::FramePhase::PhysicsStep, [&] { ++physicsSteps; });
  // One second holds 1 / 0.02 = 50 fixed steps though it has about 60 frames, so some frames have
  // no step. The PhysicsStep hook keeps pace with the fixed steps, not with the frames.
  Engine::Run(1.0);
  EXPECT_EQ(body->steps, 50);
  EXPECT_EQ(physicsSteps, 50);
  EXPECT_FLOAT_EQ(body->fixedDelta, 0.02f);
  EXPECT_NEAR(body->lastFixedTime, 1.0, 1e-6);
  EXPECT_NEAR(body->lastDelta, 1.0 / 60.0, 1e-6);

  Time::SetTimeScale(0.0f);
  Engine::Run(2.0);
  EXPECT_EQ(body->steps, 50);
  // Update still runs while game time stands still: lastDelta was 1/60 before and can only become
  // zero through another call.
  EXPECT_EQ(body->lastDelta, 0.0f);
  Engine::RemovePhaseHook(hook);
}

// A clock that stands still until told to jump: a stall, or a recorded frame of any length.
class JumpClock final : public engine::Clock {
 public:
  [[nodiscard]] double Now() const override { return now; }
  double now = 0.0;
};

// After a stall a frame pays at most a quarter second of fixed steps and drops the rest with one
// log line; a frame of 1e9 s (or a clock so large a step no longer moves it) still ends.
TEST_F(Timing, AFrameAfterAStallRunsAtMostAQuarterSecondOfFixedStepsAndDropsTheRest) {
  auto clock = std::make_unique<JumpClock>();
  JumpClock* jump = clock.get();
  Engine::SetClock(std::move(clock));
  auto* body = engine::GameObject::Create("Body")->AddComponent<Physics>();
  auto log = std::make_shared<engine::CaptureLogSink>();
  engine::Debug::AddSink(log);
  struct Row {
    double jumpTo;
    int most;  // fixed steps the frame may run
  };
  for (const Row& row : {Row{0.1, 5}, Row{1e9, 14}, Row{1e9 + 1, 50}, Row{1e300, 14}}) {
    SCOPED_TRACE(row.jumpTo);
    const int before = body->steps;
    const std::size_t logged = log->Texts().size();
    // Steady frames after the stall run every step again: 1 s in tenths is 50 steps.
    const int frames = row.most == 50 ? 10 : 1;
    for (int i = 1; i <= frames; ++i) {
      jump->now = row.jumpTo - 1 + static_cast<double>(i) / frames;
      if (frames == 1) jump->now = row.jumpTo;
      Frames(1);
    }
    EXPECT_LE(body->steps - before, row.most);
    EXPECT_GE(body->steps - before, row.most - 2);
    EXPECT_LE(log->Texts().size() - logged, 1u);
  }
  EXPECT_TRUE(log->ContainsPart("of fixed steps dropped"))
      << ::testing::PrintToString(log->Texts());
  engine::Debug::RemoveSink(log);
}

TEST_F(Timing, PhaseHooksRunInFrameOrder) {
  auto* body = engine::GameObject::Create("Body")->AddComponent<Physics>();
  std::vector<std::string> order;
  // Hooks outlive Reset: this test takes its own away again.
  std::vector<int> hooks;
  // The hooks are added in the reverse of the order they run in, so the expected list can only
  // come from the phases.
  hooks.push_back(
      Engine::AddPhaseHook(engine::FramePhase::SceneLoads, [&] { order.push_back("scenes"); }));
  hooks.push_back(
      Engine::AddPhaseHook(engine::FramePhase::AnimatorStep, [&] { order.push_back("animator"); }));
  hooks.push_back(Engine::AddPhaseHook(engine::FramePhase::PhysicsStep, [&] {
    order.push_back("physics after " + std::to_string(body->steps) + " fixed");
  }));
  engine::FrameHooks::Add([&](bool headless) { order.push_back(headless ? "hooks" : "?"); });
  // Frame one reaches 1/60 = 0.0167 s, short of the 0.02 s step. Frame two reaches 0.0333 s and
  // has one step, and the hook already sees steps == 1 because FixedUpdate comes first.
  Frames(2);  // the second frame has the first fixed step
  engine::FrameHooks::Clear();
  for (int id : hooks) Engine::RemovePhaseHook(id);
  EXPECT_EQ(order, (std::vector<std::string>{"hooks", "animator", "scenes", "hooks",
                                             "physics after 1 fixed", "animator", "scenes"}));
}

}  // namespace

namespace {

TEST_F(Timing, AHookMayRemoveItselfAndAddAnotherWhileItRuns) {
  static int selfId = 0;
  static int addedId = 0;
  static int runs = 0;
  static int addedRuns = 0;
  // The hook changes the list it is being run from. Its replacement must wait for the next frame,
  // so three frames give one run of the first hook and two of the second.
  selfId = Engine::AddPhaseHook(engine::FramePhase::SceneLoads, [] {
    ++runs;
    Engine::RemovePhaseHook(selfId);
    addedId = Engine::AddPhaseHook(engine::FramePhase::SceneLoads, [] { ++addedRuns; });
  });
  Frames(3);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(addedRuns, 2);  // joins from the next frame
  Engine::RemovePhaseHook(addedId);
  Frames(1);
  EXPECT_EQ(addedRuns, 2);
}

}  // namespace

namespace {

// Writes each of its calls to the journal, one of each kind per frame once it runs.
class PhaseRecorder : public engine::Behaviour {
 public:
  void Start() override {
    // The first call is due 0.01 s after Start, which falls in the following frame, and the 1/60 s
    // interval then gives one call a frame.
    InvokeRepeating("Called", 0.01f, 1.0f / 60.0f);
    StartCoroutine(EveryFrame());
    StartCoroutine(AtEndOfFrame());
  }
  void FixedUpdate() override { enginetest::Note("FixedUpdate call"); }
  void Update() override { enginetest::Note("Update call"); }
  void LateUpdate() override { enginetest::Note("LateUpdate call"); }
  void OnGUI() override { enginetest::Note("OnGUI call"); }
  void Called() { enginetest::Note("delayed call"); }
  engine::Routine EveryFrame() {
    for (;;) {
      co_await engine::NextFrame{};
      enginetest::Note("routine step");
    }
  }
  engine::Routine AtEndOfFrame() {
    for (;;) {
      co_await engine::WaitForEndOfFrame{};
      enginetest::Note("end-of-frame step");
    }
  }
};
// InvokeRepeating is given the method as text, so the name registered here must match the string
// used in Start.
ROBOCITY_REGISTER(PhaseRecorder, t) {
  t.Method("Called", &PhaseRecorder::Called);
}

class Doomed : public engine::Behaviour {
 public:
  void OnDestroy() override { enginetest::Note("deferred destroy"); }
};

TEST_F(Timing, EveryPhaseOfTheTableRunsInOrderEachFollowedByItsHooks) {
  engine::GameObject::Create("Recorder")->AddComponent<PhaseRecorder>();
  std::vector<int> hooks;
  for (const engine::FramePhaseRow& row : engine::kFramePhases) {
    // Each hook owns a copy of its row's name, so its journal entry tells which phase it followed.
    hooks.push_back(Engine::AddPhaseHook(
        row.phase, [name = std::string(row.name)] { enginetest::Note(name + " hook"); }));
  }
  Frames(1);  // Start sets the calls up; the next frame has a fixed step and every kind of call
  enginetest::Journal().clear();
  auto* doomed = engine::GameObject::Create("Doomed");
  doomed->AddComponent<Doomed>();
  // The object is only marked here. Its OnDestroy entry has to appear in the Destroys phase, after
  // the end-of-frame step.
  engine::Object::Destroy(doomed);
  Frames(1);
  for (int id : hooks) Engine::RemovePhaseHook(id);
  // Phases in which the recorder has no call of its own, such as NavigationStep, show up by their
  // hook alone.
  EXPECT_EQ(enginetest::Journal(),
            (std::vector<std::string>{
                "FrameStart hook",   "FixedUpdate call", "FixedUpdate hook",    "PhysicsStep hook",
                "Update call",       "Update hook",      "delayed call",        "DelayedCalls hook",
                "routine step",      "Routines hook",    "NavigationStep hook", "AnimatorStep hook",
                "LateUpdate call",   "LateUpdate hook",  "OnGUI call",          "OnGUI hook",
                "end-of-frame step", "EndOfFrame hook",  "deferred destroy",    "Destroys hook",
                "SceneLoads hook"}));
}

TEST_F(Timing, AThrowingHookIsOneErrorLineAndTheNextHookStillRuns) {
  std::vector<std::string> ran;
  int stepHook = Engine::AddPhaseHook(engine::FramePhase::AnimatorStep,
                                      [] { throw std::runtime_error("animator broke"); });
  int after =
      Engine::AddPhaseHook(engine::FramePhase::AnimatorStep, [&] { ran.push_back("next"); });
  engine::FrameHooks::Add([](bool) { throw std::runtime_error("download broke"); });
  engine::FrameHooks::Add([&](bool) { ran.push_back("frame hook"); });
  Frames(1);
  // Clearing the frame-start hooks leaves the other phases' hooks in place.
  engine::FrameHooks::Clear();
  Frames(1);
  Engine::RemovePhaseHook(stepHook);
  Engine::RemovePhaseHook(after);
  // Frame one runs both kinds of hook. Frame two has only the AnimatorStep pair left, which adds a
  // second "next" and a second "animator broke". A hook that throws stays registered and throws
  // again.
  EXPECT_EQ(ran, (std::vector<std::string>{"frame hook", "next", "next"}));
  EXPECT_EQ(Errors(), (std::vector<std::string>{"Exception in frame hook: download broke",
                                                "Exception in frame step: animator broke",
                                                "Exception in frame step: animator broke"}));
}

}  // namespace
