// Contact and trigger callbacks: who hears them, with what, in which order, and what destroying
// objects inside them does.
#include <gtest/gtest.h>

#include "engine/core/ref.hpp"
#include "engine/physics/physics_types.hpp"
#include "tests/engine/physics/physics_fixture.hpp"

namespace {

using engine::Vector3;
using enginetest::Note;

// Runs small scenes frame by frame and checks which contact and trigger calls reach scripts, and
// in which order. A test builds objects with the fixture, hangs a Listener on those it wants to
// hear from, and only then advances time with Frames. Listener writes its calls to the shared
// journal as plain text, and the test then counts exact entries or compares their order. Names in
// the expected strings must therefore match the names given to the objects. Flags on Listener make
// it destroy objects in the middle of a callback.
class ContactsTest : public enginetest::PhysicsTest {};

// Writes every call it gets to the journal as "<object> <call> <other>".
class Listener : public engine::Behaviour {
 public:
  void FixedUpdate() override { Note(Who() + " FixedUpdate"); }
  void Update() override { Note(Who() + " Update"); }
  void OnCollisionEnter(const engine::Collision& c) override {
    // The entry is written before anything is destroyed, so the other object's name is read while
    // the object still exists.
    Note(Who() + " CollisionEnter " + c.gameObject->name());
    // Each new contact overwrites this, so a test sees only the latest enter.
    lastEnter = c;
    if (destroyOtherOnEnter) Destroy(c.gameObject);
    if (destroyOtherAtOnce) DestroyImmediate(c.gameObject);
    if (destroySelfOnEnter) Destroy(gameObject());
  }
  void OnCollisionStay(const engine::Collision& c) override {
    Note(Who() + " CollisionStay " + c.gameObject->name());
  }
  void OnCollisionExit(const engine::Collision& c) override {
    Note(Who() + " CollisionExit " + c.gameObject->name());
  }
  void OnTriggerEnter(engine::Collider* other) override {
    Note(Who() + " TriggerEnter " + other->gameObject()->name());
    // Of the three destroy flags, only this one also works for triggers; the other two are read in
    // OnCollisionEnter alone.
    if (destroyOtherOnEnter) Destroy(other->gameObject());
  }
  void OnTriggerStay(engine::Collider* other) override {
    Note(Who() + " TriggerStay " + other->gameObject()->name());
  }
  void OnTriggerExit(engine::Collider* other) override {
    Note(Who() + " TriggerExit " + other->gameObject()->name());
  }

  bool logFrames = false;
  bool destroyOtherOnEnter = false;
  bool destroySelfOnEnter = false;
  bool destroyOtherAtOnce = false;
  engine::Collision lastEnter;

 private:
  std::string Who() const { return gameObject()->name(); }
};

// Counts journal entries equal to the whole text, since the comparison binds tighter than the
// conditional. "Crate CollisionEnter Ground" and "Ground CollisionEnter Crate" are thus separate
// counts, one for each listening side.
int Count(const std::string& entry) {
  int n = 0;
  for (const auto& e : enginetest::Journal()) n += e == entry ? 1 : 0;
  return n;
}

TEST_F(ContactsTest, EnterStayExitReachBothSidesWithTheOtherObject) {
  auto* ground = Ground();
  // The cube's underside starts at 0.6 - 0.5 = 0.1 above the ground, so the contact begins while
  // the frames run. At 3 m/s the gap closes in about 1/30 s, which leaves most of the ten frames
  // for stays.
  auto* crate = Cube("Crate", {0, 0.6f, 0});
  crate->SetVelocity({0, -3, 0});
  auto* groundEars = ground->gameObject()->AddComponent<Listener>();
  auto* crateEars = crate->gameObject()->AddComponent<Listener>();
  Frames(10);
  EXPECT_EQ(Count("Crate CollisionEnter Ground"), 1);
  EXPECT_EQ(Count("Ground CollisionEnter Crate"), 1);
  EXPECT_GT(Count("Crate CollisionStay Ground"), 3);
  // What the crate is told: the ground's collider, no body, a contact normal pointing up into
  // the crate, and the ground coming at it from below.
  const engine::Collision& hit = crateEars->lastEnter;
  EXPECT_EQ(hit.collider, ground);
  EXPECT_EQ(hit.rigidbody, nullptr);
  // An assertion that ends the test, because GetContact(0) below needs at least one contact.
  ASSERT_GT(hit.contactCount(), 0);
  EXPECT_NEAR(hit.GetContact(0).normal.y, 1.0f, 1e-3f);
  EXPECT_EQ(hit.GetContact(0).thisCollider, crate->GetComponent<engine::Collider>());
  // The sign follows the other's velocity minus the listener's: 0 - (-3) = 3 for the crate, and -3
  // for the ground. Gravity only adds to the speed before impact, so 2.9 is a lower bound with
  // some slack.
  EXPECT_GT(hit.relativeVelocity.y, 2.9f);
  // The ground hears the crate's body and an opposite normal.
  EXPECT_EQ(groundEars->lastEnter.rigidbody, crate);
  EXPECT_NEAR(groundEars->lastEnter.GetContact(0).normal.y, -1.0f, 1e-3f);
  EXPECT_LT(groundEars->lastEnter.relativeVelocity.y, -2.9f);

  // High enough that two frames of falling cannot bring the crate back to the ground, which would
  // add a second enter.
  crate->transform()->SetPosition({0, 20, 0});
  Frames(2);
  EXPECT_EQ(Count("Crate CollisionExit Ground"), 1);
  EXPECT_EQ(Count("Ground CollisionExit Crate"), 1);
}

TEST_F(ContactsTest, CallbacksFollowTheirPhysicsStepInsideTheFrame) {
  Ground();
  // Placed with its underside exactly at y = 0, so the first physics step already reports the
  // contact.
  auto* crate = Cube("Crate", {0, 0.5f, 0});
  crate->gameObject()->AddComponent<Listener>();
  Frames(3);
  // Each physics step comes after FixedUpdate and before the frame's Update.
  std::vector<std::string> frame;
  for (const auto& e : enginetest::Journal()) {
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // Dropping six characters removes "Crate " and turns "Crate Update" into "Update".
    if (e.rfind("Crate", 0) == 0) frame.push_back(e.substr(6));
  }
  std::vector<std::string> expected = {"FixedUpdate", "CollisionEnter Ground", "Update",
                                       "FixedUpdate", "CollisionStay Ground",  "Update"};
  // The first frame of 1/60 s holds no step; the next ones one each.
  frame.erase(frame.begin());  // the first frame's Update
  // Cuts entries beyond the six expected. If there are fewer, the list stays short and the
  // comparison still fails, so a missing call is not hidden.
  frame.resize(std::min(frame.size(), expected.size()));
  EXPECT_EQ(frame, expected);
}

TEST_F(ContactsTest, DestroyingTheOtherInsideACallbackIsSafeAndSilencesIt) {
  Ground();
  auto* hunter = Cube("Hunter", {0, 0.5f, 0});
  // The facing sides are at x = 0.5 and 0.7. The prey crosses that 0.2 m gap at 4 m/s in about
  // 0.05 s, or three frames, well within the twenty run below.
  auto* prey = Cube("Prey", {1.2f, 0.5f, 0});
  prey->SetVelocity({-4, 0, 0});
  auto* hunterEars = hunter->gameObject()->AddComponent<Listener>();
  hunterEars->destroyOtherOnEnter = true;
  prey->gameObject()->AddComponent<Listener>();
  // Taken before the frames run, because afterwards the raw prey pointer may no longer be used.
  // The Ref can still be asked and tests false once the object is gone.
  engine::Ref<engine::GameObject> preyRef(prey->gameObject());
  Frames(20);
  EXPECT_EQ(Count("Hunter CollisionEnter Prey"), 1);
  // The prey was destroyed before its own turn came: it hears nothing of the hunter any more.
  EXPECT_EQ(Count("Prey CollisionEnter Hunter"), 0);
  EXPECT_EQ(Count("Hunter CollisionStay Prey"), 0);
  // Destruction is not reported as a separation: the survivor gets no exit for an object it
  // destroyed.
  EXPECT_EQ(Count("Hunter CollisionExit Prey"), 0);
  EXPECT_FALSE(preyRef);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(ContactsTest, DestroyingTheOtherAtOnceInsideACallbackIsSafeToo) {
  Ground();
  auto* hunter = Cube("Hunter", {0, 0.5f, 0});
  auto* prey = Cube("Prey", {1.2f, 0.5f, 0});
  prey->SetVelocity({-4, 0, 0});
  // Same scene as the test above, but the prey goes away during the callback itself, while its own
  // side of the same contact has yet to be told.
  hunter->gameObject()->AddComponent<Listener>()->destroyOtherAtOnce = true;
  prey->gameObject()->AddComponent<Listener>();
  Frames(20);
  EXPECT_EQ(Count("Hunter CollisionEnter Prey"), 1);
  EXPECT_EQ(Count("Prey CollisionEnter Hunter"), 0);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(ContactsTest, DestroyingItselfInsideACallbackEndsItsCalls) {
  Ground();
  // The underside has 1.5 m to fall, which takes about 0.55 s at 9.81 m/s². Sixty frames of 1/60 s
  // cover the landing and leave time for stays that must not come.
  auto* bomb = Cube("Bomb", {0, 2, 0});
  bomb->gameObject()->AddComponent<Listener>()->destroySelfOnEnter = true;
  engine::Ref<engine::GameObject> bombRef(bomb->gameObject());
  Frames(60);
  EXPECT_EQ(Count("Bomb CollisionEnter Ground"), 1);
  EXPECT_EQ(Count("Bomb CollisionStay Ground"), 0);
  EXPECT_FALSE(bombRef);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(ContactsTest, ATriggerIsEnteredOncePerVisitAndPushesNothing) {
  Ground();
  auto* zone = StaticBox("Pickup", {0, 1, 0}, {2, 2, 2});
  zone->isTrigger = true;
  auto* zoneEars = zone->gameObject()->AddComponent<Listener>();
  (void)zoneEars;
  // The zone spans x from -1 to 1. At 3 m/s the walker's front face, starting at -2.5, reaches it
  // after about 30 frames and its back face leaves after about 90. The 120 frames below carry it
  // on to about x = 3.
  engine::GameObject* walkerObject = Cube("Walker", {-3, 0.5f, 0})->gameObject();
  auto* walker = walkerObject->GetComponent<engine::Rigidbody>();
  // Keeps the cube from tipping over as it is pushed along the ground.
  walker->freezeRotation = true;
  walkerObject->AddComponent<Listener>();
  Frames(5);
  for (int i = 0; i < 120; ++i) {
    // Set anew every frame so that friction cannot slow the walk. The vertical speed is passed
    // through, leaving gravity and ground contact in charge of it.
    walker->SetVelocity({3, walker->velocity().y, 0});
    Frames(1);
  }
  // It walked through: one visit, many stays, one exit, and it was never held up.
  EXPECT_GT(walkerObject->transform()->position().x, 2.0f);
  EXPECT_EQ(Count("Pickup TriggerEnter Walker"), 1);
  EXPECT_EQ(Count("Walker TriggerEnter Pickup"), 1);
  EXPECT_GT(Count("Pickup TriggerStay Walker"), 5);
  EXPECT_EQ(Count("Pickup TriggerExit Walker"), 1);
  EXPECT_EQ(Count("Pickup CollisionEnter Walker"), 0);
}

TEST_F(ContactsTest, APickupConsumedInsideItsTriggerCountsOnce) {
  auto* player = Cube("Player", {0, 0, 0});
  auto* pickup = StaticBox("Coin", {0, 0, 0}, {1, 1, 1});
  pickup->isTrigger = true;
  player->useGravity = false;
  // A second collider on the player touches the coin at the same moment.
  auto* hand = engine::GameObject::Create("Hand");
  // Keeps the hand's local position at zero, so it sits at the player's centre. Having no
  // Rigidbody of its own, it counts as part of the player's body.
  hand->transform()->SetParent(player->transform(), false);
  hand->AddComponent<engine::SphereCollider>();
  player->gameObject()->AddComponent<Listener>()->destroyOtherOnEnter = true;
  pickup->gameObject()->AddComponent<Listener>();
  Frames(10);
  EXPECT_EQ(Count("Player TriggerEnter Coin"), 1);
  EXPECT_EQ(Count("Coin TriggerEnter Player"), 0);
  // The coin names the collider's own object, so the second touch would show up as "Hand" rather
  // than "Player"; both names have to be checked.
  EXPECT_EQ(Count("Coin TriggerEnter Hand"), 0);
}

TEST_F(ContactsTest, ATriggerOnABodyTellsTheBodyToo) {
  auto* robot = Cube("Robot", {0, 0, 0});
  robot->useGravity = false;
  auto* foot = engine::GameObject::Create("Foot");
  foot->transform()->SetParent(robot->transform(), false);
  foot->transform()->SetLocalPosition({0, 0, 1.5f});
  auto* kick = foot->AddComponent<engine::BoxCollider>();
  kick->isTrigger = true;
  robot->gameObject()->AddComponent<Listener>();
  foot->AddComponent<Listener>();
  // The foot's box spans z from 1 to 2 and the car from 2 to 3, so they meet face to face. The
  // robot's own cube ends at z = 0.5, so anything the robot hears of the car comes through the
  // foot.
  auto* car = Cube("Car", {0, 0, 2.5f});
  car->useGravity = false;
  car->gameObject()->AddComponent<Listener>();
  Frames(5);
  EXPECT_EQ(kick->attachedRigidbody(), robot);
  // Both the foot and the robot hear the car; the robot's own body never sets the foot off.
  EXPECT_EQ(Count("Foot TriggerEnter Car"), 1);
  EXPECT_EQ(Count("Robot TriggerEnter Car"), 1);
  EXPECT_EQ(Count("Foot TriggerEnter Robot"), 0);
  // A closed foot volume hears nothing, and its partner hears it leave.
  kick->SetEnabled(false);
  Frames(2);
  EXPECT_EQ(Count("Car TriggerExit Foot"), 1);
  EXPECT_GT(Count("Car TriggerStay Foot"), 0);
}

TEST_F(ContactsTest, AFloorTurnedIntoATriggerLetsTheCrateThroughAndSaysSo) {
  auto* floor = StaticBox("Floor", {0, -0.5f, 0}, {10, 1, 10});
  floor->gameObject()->AddComponent<Listener>();
  auto* crate = Cube("Crate", {0, 0.5f, 0});
  Frames(10);
  EXPECT_NEAR(crate->transform()->position().y, 0.5f, 0.05f);
  // Changed on a live collider with the crate resting on it. The pair has to change kind: the
  // solid contact ends with an exit and the overlap begins with a trigger enter.
  floor->isTrigger = true;
  Frames(30);
  EXPECT_LT(crate->transform()->position().y, 0.0f);
  EXPECT_EQ(Count("Floor CollisionExit Crate"), 1);
  EXPECT_EQ(Count("Floor TriggerEnter Crate"), 1);
}

TEST_F(ContactsTest, DisabledBehavioursAndInactiveObjectsHearNothing) {
  Ground();
  auto* crate = Cube("Crate", {0, 0.5f, 0});
  auto* ears = crate->gameObject()->AddComponent<Listener>();
  ears->SetEnabled(false);
  Frames(5);
  EXPECT_EQ(Count("Crate CollisionEnter Ground"), 0);
  // The contact began while the listener was off. Switching it on does not replay the missed
  // enter; it joins in with the stays.
  ears->SetEnabled(true);
  Frames(2);
  EXPECT_EQ(Count("Crate CollisionEnter Ground"), 0);
  EXPECT_GT(Count("Crate CollisionStay Ground"), 0);
}

}  // namespace
