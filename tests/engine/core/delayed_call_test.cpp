/*
 * Checks calls scheduled by method name, their timing in game time, their cancellation and their
 * errors, along with messages sent to a whole object. Components write an entry to the journal
 * when called, often with the frame number, and the tests advance the engine and compare those
 * entries. At 60 frames per second a delay converts straight into a frame number. Methods must be
 * registered to be found by name.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "tests/engine/engine_fixture.hpp"

namespace {

using engine::Behaviour;
using engine::Engine;
using engine::GameObject;
using engine::Time;
using enginetest::Entries;
using enginetest::Note;

std::string Frame() {
  return std::to_string(Time::frameCount());
}

class Caller : public Behaviour {
 public:
  void Update() override {
    if (onUpdate) onUpdate(this);
  }
  void Fire() { Note(name() + ".Fire@" + Frame()); }
  // Asks about itself while running: a repeating call is still pending at that moment, which the
  // suffix records.
  void Tick() { Note(name() + ".Tick@" + Frame() + (IsInvoking("Tick") ? " still" : "")); }
  // The single-shot counterpart of Tick: its pending entry is already gone when the method runs,
  // so the journal reads "no".
  void Once() { Note(std::string("Once invoking=") + (IsInvoking("Once") ? "yes" : "no")); }
  void Boom() { throw std::runtime_error("delayed boom"); }
  void Reply(std::string text) { Note(name() + ".Reply " + text); }
  void Count(int n) { Note("Count " + std::to_string(n)); }

  // Lets a test run code inside the Update of a chosen frame; an empty function is skipped.
  std::function<void(Caller*)> onUpdate;
};

class Listener : public Behaviour {
 public:
  void Reply(std::string text) { Note("Listener.Reply " + text); }
};

// Invoke can use only the methods without arguments. Reply and Count are here so that tests can
// show how a wrong signature is turned down.
ROBOCITY_REGISTER(Caller, t) {
  t.Method("Fire", &Caller::Fire)
      .Method("Tick", &Caller::Tick)
      .Method("Once", &Caller::Once)
      .Method("Boom", &Caller::Boom)
      .Method("Reply", &Caller::Reply)
      .Method("Count", &Caller::Count);
}
// A subclass reaches its base's methods through Base<>.
class Sleeper : public Caller {
 public:
  engine::Routine Nap() {
    co_await engine::WaitForSeconds{0.5f};
    Note("nap over");
  }
};
// Without the Base line, Fire would not be found by name on a Sleeper, as the deactivation test
// needs.
ROBOCITY_REGISTER(Sleeper, t) {
  t.Base<Caller>();
}

ROBOCITY_REGISTER(Listener, t) {
  t.Method("Reply", &Listener::Reply);
}

class DelayedCalls : public enginetest::EngineTest {
 protected:
  Caller* MakeCaller(const char* name = "C") {
    return GameObject::Create(name)->AddComponent<Caller>();
  }
};

TEST_F(DelayedCalls, InvokeFiresInTheFrameItsGameTimeIsDue) {
  Caller* c = MakeCaller();
  c->Invoke("Fire", 0.5f);
  EXPECT_TRUE(c->IsInvoking("Fire"));
  Engine::Run(1.0);
  // 0.5 s at 60 frames per second is frame 30.
  EXPECT_EQ(Entries("C.Fire@"), (std::vector<std::string>{"C.Fire@30"}));
  EXPECT_FALSE(c->IsInvoking());
}

TEST_F(DelayedCalls, ZeroDelayFiresInTheNextFrame) {
  Caller* c = MakeCaller();
  c->onUpdate = [](Caller* self) {
    // The call is made during frame 3's own Update, and even without a delay it waits for frame 4
    // rather than running within the same frame.
    if (Time::frameCount() == 3) self->Invoke("Fire", 0.0f);
  };
  Frames(5);
  EXPECT_EQ(Entries("C.Fire@"), (std::vector<std::string>{"C.Fire@4"}));
}

TEST_F(DelayedCalls, InvokeRepeatingKeepsItsRateUntilCancelled) {
  Caller* c = MakeCaller();
  c->InvokeRepeating("Tick", 0.1f, 0.25f);
  Engine::Run(0.9);
  // 0.1, 0.35, 0.6, 0.85 s: frames 6, 21, 36, 51; a repeating call is still pending inside.
  EXPECT_EQ(Entries("C.Tick@"), (std::vector<std::string>{"C.Tick@6 still", "C.Tick@21 still",
                                                          "C.Tick@36 still", "C.Tick@51 still"}));
  c->CancelInvoke("Tick");
  EXPECT_FALSE(c->IsInvoking("Tick"));
  Engine::Run(3.0);
  EXPECT_EQ(Entries("C.Tick@").size(), 4u);
}

TEST_F(DelayedCalls, CancelByNameLeavesTheOthersAndCancelAllEndsThem) {
  Caller* c = MakeCaller();
  c->Invoke("Fire", 0.5f);
  c->Invoke("Once", 0.5f);
  c->InvokeRepeating("Tick", 0.5f, 0.5f);
  c->CancelInvoke("Fire");
  EXPECT_FALSE(c->IsInvoking("Fire"));
  EXPECT_TRUE(c->IsInvoking("Once"));
  EXPECT_TRUE(c->IsInvoking());
  // 0.6 s is frame 36, just after the calls due at frame 30. Tick has run once by then and would
  // come again at frame 60 if it were not cancelled.
  Engine::Run(0.6);
  EXPECT_TRUE(Entries("C.Fire@").empty());
  EXPECT_EQ(Entries("Once"), (std::vector<std::string>{"Once invoking=no"}));
  c->CancelInvoke();
  EXPECT_FALSE(c->IsInvoking());
  Engine::Run(3.0);
  EXPECT_EQ(Entries("C.Tick@").size(), 1u);
}

TEST_F(DelayedCalls, TimeScaleZeroHoldsThem) {
  Caller* c = MakeCaller();
  c->Invoke("Fire", 0.5f);
  Time::SetTimeScale(0.0f);
  // 120 frames pass without game time moving, so the whole 0.5 s is still to wait when the scale
  // returns to 1.
  Engine::Run(2.0);
  EXPECT_TRUE(Entries("C.Fire@").empty());
  Time::SetTimeScale(1.0f);
  Engine::Run(2.6);  // frames 121..156; game time reaches 0.5 in frame 150
  EXPECT_EQ(Entries("C.Fire@"), (std::vector<std::string>{"C.Fire@150"}));
}

TEST_F(DelayedCalls, UnknownNamesAreErrorLinesNotCrashes) {
  Caller* c = MakeCaller();
  c->Invoke("NoSuchMethod", 0.1f);
  c->InvokeRepeating("Reply", 0.1f, 1.0f);  // takes a string: not callable by Invoke
  // A repeat rate of zero is refused. All three requests fail when made, so nothing is pending and
  // the error lines follow the order of the calls.
  c->InvokeRepeating("Tick", 0.1f, 0.0f);
  EXPECT_FALSE(c->IsInvoking());
  Engine::Run(0.5);
  ASSERT_EQ(Errors().size(), 3u);
  EXPECT_NE(Errors()[0].find("NoSuchMethod"), std::string::npos);
  EXPECT_NE(Errors()[1].find("Reply"), std::string::npos);
  EXPECT_NE(Errors()[2].find("rate"), std::string::npos);
}

TEST_F(DelayedCalls, AThrowingCallIsLoggedAndRepeatsGoOn) {
  Caller* c = MakeCaller();
  c->InvokeRepeating("Boom", 0.1f, 0.1f);
  c->InvokeRepeating("Tick", 0.1f, 0.1f);
  // 21 frames cover the calls due at frames 6, 12 and 18. Boom's exception ends neither its own
  // repeats nor those of Tick.
  Engine::Run(0.35);
  EXPECT_EQ(log->Count("Exception in Caller.Boom: delayed boom"), 3);
  EXPECT_EQ(Entries("C.Tick@").size(), 3u);
}

TEST_F(DelayedCalls, DeactivationKeepsDelayedCallsButStopsRoutines) {
  auto* c = GameObject::Create("Hidden")->AddComponent<Sleeper>();
  c->StartCoroutine(c->Nap());
  c->Invoke("Fire", 0.5f);
  // Both the routine and the call are due after 0.5 s, so this shows the difference: deactivation
  // drops the routine while the call still arrives at frame 30.
  c->gameObject()->SetActive(false);
  Engine::Run(1.0);
  EXPECT_EQ(Entries("Hidden.Fire@"), (std::vector<std::string>{"Hidden.Fire@30"}));
  EXPECT_TRUE(Entries("nap over").empty());
  EXPECT_TRUE(Errors().empty());
}

TEST_F(DelayedCalls, DestroyEndsThem) {
  Caller* c = MakeCaller();
  c->InvokeRepeating("Tick", 0.1f, 0.1f);
  // 15 frames leave room for the calls at frames 6 and 12; after the destruction no third one may
  // follow.
  Engine::Run(0.25);
  engine::Object::Destroy(c->gameObject());
  Engine::Run(1.0);
  EXPECT_EQ(Entries("C.Tick@").size(), 2u);
}

TEST_F(DelayedCalls, SendMessageReachesEveryBehaviourWithTheMethod) {
  GameObject* go = GameObject::Create("Bridge");
  go->AddComponent<Caller>();
  go->AddComponent<Listener>();
  go->SendMessage("Reply", "OK");
  // Receivers answer in the order their components were added.
  EXPECT_EQ(Entries(""), (std::vector<std::string>{"Bridge.Reply OK", "Listener.Reply OK"}));

  // Each of the next three sends adds one error line and reaches nobody: a wrong parameter type,
  // an unknown name and an inactive object.
  go->SendMessage("Count", "7");  // not a one-string method
  go->SendMessage("Missing", "x");
  go->SetActive(false);
  go->SendMessage("Reply", "late");
  ASSERT_EQ(Errors().size(), 3u);
  EXPECT_NE(Errors()[1].find("Missing"), std::string::npos);
  EXPECT_NE(Errors()[2].find("inactive"), std::string::npos);
  EXPECT_EQ(Entries("").size(), 2u);
}

}  // namespace
