/*
 * Builds small animator controllers from JSON text, steps a robot a counted number of frames and
 * reads back states, part positions and journal notes. Frames are a sixtieth of a second, so
 * Frames(30) is half a second, and many expected values follow from that count. Rig sits on the
 * robot beside the animator and receives its events, root motion and IK calls. The later tests
 * load controllers from files through scenes and templates, and check that bad data is refused
 * with a DataError naming the fault.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/animation/animator.hpp"
#include "engine/animation/animator_callbacks.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/data/data_error.hpp"
#include "engine/data/scene_manager.hpp"
#include "engine/data/templates.hpp"
#include "tests/engine/engine_fixture.hpp"
#include "tests/engine/scene_fixture.hpp"

namespace {

using engine::Animator;
using engine::AnimatorController;
using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;
using enginetest::Entries;
using enginetest::Note;

// Receives animation events and the animator's callbacks, writing them to the journal.
class Rig : public engine::Behaviour, public engine::AnimatorCallbacks {
 public:
  void Step() { Note("Step"); }
  void Land(int strength) { Note("Land " + std::to_string(strength)); }

  // The answer Rig gives in takesRootMotion: when true, the animator hands the displacement to
  // OnAnimatorMove and leaves the object where it is.
  bool takeRootMotion = false;
  Vector3 moved;
  float turned = 0.0f;
  Vector3 handTarget;
  float handWeight = 0.0f;
  Vector3 lookTarget;
  float lookWeight = 0.0f;

  void OnAnimatorMove(Animator&, Vector3 deltaPosition, Quaternion deltaRotation) override {
    // Adds up the frames' displacements without moving the object, so a test can compare the sum
    // with the distance the clip covers.
    moved += deltaPosition;
    turned += deltaRotation.eulerAngles().y;
  }
  void OnAnimatorIK(Animator& animator, int layer) override {
    // The note lets a test count the IK passes and see which layer made them.
    Note("IK " + std::to_string(layer));
    animator.SetIKPosition(engine::AvatarIKGoal::RightHand, handTarget);
    animator.SetIKPositionWeight(engine::AvatarIKGoal::RightHand, handWeight);
    animator.SetLookAtPosition(lookTarget);
    animator.SetLookAtWeight(lookWeight);
  }
  [[nodiscard]] bool takesRootMotion() const override { return takeRootMotion; }
};

// A clip's event gives its function as text, and these names are what that text is matched
// against. The event test also uses "Missing", which is left unregistered to provoke the error.
ROBOCITY_REGISTER(Rig, t) {
  t.Method("Step", &Rig::Step).Method("Land", &Rig::Land);
}

// Controller data with wrong references makes this throw a DataError, which the refusal test
// relies on.
std::shared_ptr<const AnimatorController> Controller(const std::string& text) {
  return AnimatorController::FromJson(nlohmann::json::parse(text), "test controller");
}

class AnimatorTest : public enginetest::EngineTest {
 protected:
  // A robot with an arm chain and a head, carrying an animator with `controller`.
  Animator* MakeRobot(const std::string& controller) {
    robot = GameObject::Create("Robot");
    auto child = [](engine::Transform* parent, const char* name, Vector3 at) {
      GameObject* go = GameObject::Create(name);
      go->transform()->SetParent(parent, false);
      go->transform()->SetLocalPosition(at);
      return go->transform();
    };
    // The shoulder is 1.5 up, and elbow and hand hang 0.5 below one another, so the arm is 1 unit
    // long. The IK test's expected positions depend on these lengths.
    engine::Transform* shoulder = child(robot->transform(), "Shoulder", {0.5f, 1.5f, 0});
    engine::Transform* elbow = child(shoulder, "Elbow", {0, -0.5f, 0});
    child(elbow, "Hand", {0, -0.5f, 0});
    child(robot->transform(), "Head", {0, 2, 0});
    // Added before the animator, so the receiver is already on the object when the controller is
    // set.
    rig = robot->AddComponent<Rig>();
    Animator* animator = robot->AddComponent<Animator>();
    // The avatar names the parts IK works on by path from the robot. The head turns for the
    // look-at, and the three arm parts form the chain that reaches for the hand target.
    animator->avatar.head = "Head";
    animator->avatar.rightUpperArm = "Shoulder";
    animator->avatar.rightLowerArm = "Shoulder/Elbow";
    animator->avatar.rightHand = "Shoulder/Elbow/Hand";
    animator->SetController(Controller(controller));
    return animator;
  }
  [[nodiscard]] Vector3 Local(const char* path) const {
    return robot->transform()->Find(path)->localPosition();
  }

  GameObject* robot = nullptr;
  Rig* rig = nullptr;
};

// Two holding clips: the arm at x = 0 in "Idle" and at x = 1 in "Wave".
constexpr const char* kClips = R"(
  "clips": [
    {"name": "Idle", "length": 1, "tracks": [{"path": "Shoulder", "position": [[0, 0, 1.5, 0]]}]},
    {"name": "Wave", "length": 1, "tracks": [{"path": "Shoulder", "position": [[0, 1, 1.5, 0]]}]}
  ])";

TEST_F(AnimatorTest, ExitTimeStartsABlendThatEndsInTheNextState) {
  // kClips is a fragment without its outer braces, so a test puts the opening brace before it and
  // its own layers, and the closing brace, after it.
  Animator* a = MakeRobot(std::string("{") + kClips + R"(, "layers": [{"name": "Base", "states": [
      {"name": "Idle", "clip": "Idle", "transitions": [
        {"to": "Wave", "hasExitTime": true, "exitTime": 1, "duration": 0.5}]},
      {"name": "Wave", "clip": "Wave", "loop": true}]}]})");
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
  Frames(30);
  // 30 frames are half of the one-second clip, and normalised time counts in clip lengths, so 0.5.
  EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 1e-3f);
  EXPECT_FALSE(a->IsInTransition(0));
  EXPECT_FLOAT_EQ(Local("Shoulder").x, 0.0f);

  Frames(30);  // 1 s: the exit time is reached and the blend starts
  EXPECT_TRUE(a->IsInTransition(0));
  EXPECT_TRUE(a->GetNextAnimatorStateInfo(0).IsName("Wave"));
  Frames(15);  // a quarter second into a half-second blend
  // Until the blend ends, the state being left stays the current one and its time runs on past 1;
  // the target can be seen only through GetNextAnimatorStateInfo.
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
  EXPECT_GE(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.0f);
  // A quarter second into a half-second blend gives both clips half the weight: midway between x =
  // 0 and x = 1 is 0.5. One frame changes the blend by about 0.033, which the tolerance covers.
  EXPECT_NEAR(Local("Shoulder").x, 0.5f, 0.05f);

  // 15 and 16 frames make 31, one more than the 30 of the half-second blend.
  Frames(16);
  EXPECT_FALSE(a->IsInTransition(0));
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Wave"));
  EXPECT_FLOAT_EQ(Local("Shoulder").x, 1.0f);
}

TEST_F(AnimatorTest, NonLoopingStateEndsAtNormalisedTimeOneAndStays) {
  Animator* a = MakeRobot(std::string("{") + kClips + R"(, "layers": [{"states": [
      {"name": "Change", "clip": "Wave", "speed": 2}]}]})");
  // At speed 2 the one-second clip takes 30 frames: after 29 the time is 58/60, about 0.97, and
  // the next frame brings it to 1.
  Frames(29);
  EXPECT_LT(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.0f);
  Frames(1);
  EXPECT_GE(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.0f);
  a->speed = 0.5f;  // the animator's speed scales the state's
  float before = a->GetCurrentAnimatorStateInfo(0).normalizedTime;
  Frames(60);
  // The two speeds multiply: 60 frames are 1 s, and 1 s x 0.5 x 2 adds 1 to the normalised time.
  // It goes on counting beyond 1 although the clip does not loop.
  EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime - before, 1.0f, 1e-3f);
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Change"));
}

TEST_F(AnimatorTest, TriggerIsConsumedByTheOneTransitionItFires) {
  // Hit has a length but no clip: such a state moves nothing and only takes up its half second.
  Animator* a = MakeRobot(std::string("{") + kClips + R"(,
    "parameters": [{"name": "Dead", "type": "Trigger"}],
    "layers": [{"states": [
      {"name": "Idle", "clip": "Idle", "loop": true},
      {"name": "Hit", "length": 0.5, "transitions": [
        {"to": "Idle", "hasExitTime": true, "exitTime": 1, "duration": 0}]}],
     "anyStateTransitions": [{"to": "Hit", "duration": 0,
        "conditions": [{"parameter": "Dead", "mode": "If"}]}]}]})");
  Frames(2);
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
  a->SetTrigger("Dead");
  Frames(1);
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Hit"));
  // The any-state transition can start from Idle as well, so a trigger left set would send the
  // robot back to Hit after it had recovered.
  EXPECT_FALSE(a->IsTriggerSet("Dead"));
  Frames(31);  // Hit plays out and leaves; nothing sends it back
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
  Frames(60);
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
}

// One trigger starts a state on every layer that waits for it in the same step (the robot's
// whole-body pick-up on the base layer and the arms' hold on an upper layer), then is used up.
TEST_F(AnimatorTest, TriggerFiresOnEveryLayerThatWaitsForItInOneStep) {
  Animator* a = MakeRobot(std::string("{") + kClips + R"(,
    "parameters": [{"name": "CarPick", "type": "Trigger"}],
    "layers": [
      {"states": [{"name": "Idle", "clip": "Idle", "loop": true, "transitions": [
         {"to": "CarPickUp", "duration": 0, "conditions": [{"parameter": "CarPick", "mode": "If"}]}]},
        {"name": "CarPickUp", "length": 1}]},
      {"states": [{"name": "Empty", "transitions": [
         {"to": "car pick", "duration": 0, "conditions": [{"parameter": "CarPick", "mode": "If"}]}]},
        {"name": "car pick", "length": 1}]}]})");
  Frames(1);
  a->SetTrigger("CarPick");
  Frames(1);
  // Both layers have to see the trigger before it is cleared. If the base layer used it up alone,
  // layer 1 would stay in Empty and the arms would miss the pick-up.
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("CarPickUp"));
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(1).IsName("car pick"));
  EXPECT_FALSE(a->IsTriggerSet("CarPick"));
}

TEST_F(AnimatorTest, ConditionsOnEachParameterType) {
  struct Row {
    const char* name;
    const char* parameter;  // declared parameter
    const char* condition;
    std::function<void(Animator*)> set;
    // Whether the transition must fire once set has run; false rows check that a condition holds
    // back.
    bool moves;
  };
  // A parameter without a type is a float. "bool false" starts from true, so that IfNot does not
  // fire before set runs. "float not above" sets exactly the threshold, 0.5, which must not count
  // as greater, and "int below" goes from 3 to 2, still not less than 1.
  const Row rows[] = {
      {"bool true", R"({"name": "P", "type": "Bool"})", R"({"parameter": "P", "mode": "If"})",
       [](Animator* a) { a->SetBool("P", true); }, true},
      {"bool false", R"({"name": "P", "type": "Bool", "bool": true})",
       R"({"parameter": "P", "mode": "IfNot"})", [](Animator* a) { a->SetBool("P", false); }, true},
      {"float above", R"({"name": "P"})",
       R"({"parameter": "P", "mode": "Greater", "threshold": 0.5})",
       [](Animator* a) { a->SetFloat("P", 0.6f); }, true},
      {"float not above", R"({"name": "P"})",
       R"({"parameter": "P", "mode": "Greater", "threshold": 0.5})",
       [](Animator* a) { a->SetFloat("P", 0.5f); }, false},
      {"int equals", R"({"name": "P", "type": "Int"})",
       R"({"parameter": "P", "mode": "Equals", "threshold": 1})",
       [](Animator* a) { a->SetInteger("P", 1); }, true},
      {"int below", R"({"name": "P", "type": "Int", "int": 3})",
       R"({"parameter": "P", "mode": "Less", "threshold": 1})",
       [](Animator* a) { a->SetInteger("P", 2); }, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Each row gets a new robot and controller, so no parameter value or state carries over from
    // the row before.
    Animator* a = MakeRobot(std::string("{") + kClips + R"(, "parameters": [)" + row.parameter +
                            R"(], "layers": [{"states": [
        {"name": "Idle", "clip": "Idle", "transitions": [
          {"to": "Wave", "duration": 0, "conditions": [)" +
                            row.condition + R"(]}]},
        {"name": "Wave", "clip": "Wave"}]}]})");
    Frames(1);
    // With the declared starting value the condition must not hold, or the check after set would
    // prove nothing.
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    row.set(a);
    Frames(1);
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).IsName("Wave"), row.moves);
  }
}

TEST_F(AnimatorTest, EventsFireOncePerPassWithTheirArgument) {
  // Event times are fractions of the clip's length, not seconds: 0.5 is the middle of the
  // half-second Walk, and 1 is the end of Fall, which is also half a second long.
  Animator* a = MakeRobot(R"({"clips": [
      {"name": "Walk", "length": 0.5, "events": [{"time": 0.5, "function": "Step"}]},
      {"name": "Fall", "length": 0.5, "events": [{"time": 1, "function": "Land", "argument": 7},
                                                {"time": 0, "function": "Missing"}]}],
    "parameters": [{"name": "Falling", "type": "Bool"}],
    "layers": [{"states": [
      {"name": "Walk", "clip": "Walk", "loop": true, "transitions": [
        {"to": "Fall", "duration": 0, "conditions": [{"parameter": "Falling", "mode": "If"}]}]},
      {"name": "Fall", "clip": "Fall"}]}]})");
  Frames(120);  // 2 s of a 0.5 s loop with its event halfway
  // 2 s hold four passes of the half-second loop, with one Step in each.
  EXPECT_EQ(Entries("Step").size(), 4u);
  a->SetBool("Falling", true);
  Frames(120);  // the non-looping clip's end event fires once, however long it lingers
  EXPECT_EQ(Entries("Step").size(), 4u);
  EXPECT_EQ(Entries("Land"), (std::vector<std::string>{"Land 7"}));
  // An event without a receiver is logged and does not stop the animator: Land, later in the same
  // clip, still arrives. It is logged once, as Fall passes its start once.
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_EQ(Errors()[0], "Animation event \"Missing\" on Robot has no receiver");
}

// The clip walks 2 units forward per second and turns 90 degrees over its length.
constexpr const char* kWalk = R"({"clips": [{"name": "Walk", "length": 1, "tracks": [
    {"path": "", "position": [[0, 0, 0, 0], [1, 0, 0, 2]], "rotation": [[0, 0, 0, 0], [1, 0, 90, 0]]}]}],
  "layers": [{"states": [{"name": "Walk", "clip": "Walk", "loop": true}]}]})";

TEST_F(AnimatorTest, RootMotionMovesAndTurnsTheObjectAsTheClipDoes) {
  Animator* a = MakeRobot(kWalk);
  robot->transform()->SetEulerAngles({0, 90, 0});  // facing +x
  a->applyRootMotion = true;
  // One and a half passes: 2 units along +x turning to face -z, then 1 unit along -z.
  Frames(90);
  // When the loop wraps round, the root track jumps from z = 2 back to 0. That jump must not count
  // as movement, or the second pass would undo the first.
  Vector3 at = robot->transform()->position();
  EXPECT_NEAR(at.x, 2.0f, 0.05f);
  EXPECT_NEAR(at.z, -1.0f, 0.05f);
  // The start at 90, a full pass of 90 and half a pass of 45 degrees add up to 225.
  EXPECT_NEAR(robot->transform()->eulerAngles().y, 225.0f, 1.0f);

  a->applyRootMotion = false;
  Frames(30);
  // With root motion off the clip keeps playing, but its root track must not move the object at
  // all, hence the exact comparison.
  EXPECT_EQ(robot->transform()->position(), at);
}

TEST_F(AnimatorTest, RootMotionCallbackReceivesTheDisplacementInsteadOfTheObject) {
  Animator* a = MakeRobot(R"({"clips": [{"name": "Walk", "length": 1, "tracks": [
      {"path": "", "position": [[0, 0, 0, 0], [1, 0, 0, 2]]}]}],
    "layers": [{"states": [{"name": "Walk", "clip": "Walk", "loop": true}]}]})");
  a->applyRootMotion = true;
  rig->takeRootMotion = true;
  Frames(30);
  // The displacement went to Rig, which only adds it up, so the object must not have moved.
  EXPECT_EQ(robot->transform()->position(), Vector3::zero());
  // Half a second at 2 units per second is 1 unit, collected over 30 calls.
  EXPECT_NEAR(rig->moved.z, 1.0f, 1e-3f);
  EXPECT_NEAR(rig->moved.x, 0.0f, 1e-4f);
  // deltaPosition covers the last frame alone: 2 units per second over a sixtieth of a second.
  EXPECT_NEAR(a->deltaPosition().z, 2.0f / 60.0f, 1e-4f);
}

TEST_F(AnimatorTest, HandIkReachesTheTargetAndLookAtFacesIt) {
  Animator* a = MakeRobot(std::string("{") + kClips + R"(, "layers": [
      {"ikPass": true, "states": [{"name": "Idle", "clip": "Idle", "loop": true}]}]})");
  (void)a;
  struct Row {
    Vector3 target;
    float weight;
    Vector3 expected;
  };
  // The Idle clip puts the shoulder at (0, 1.5, 0). The first target is about 0.84 away and the
  // second 0.3, both less than the arm's length of 1, so the hand must meet them. The third is 3
  // away, so the arm points at it and the hand stops just short of full length, at 0.999.
  const Row rows[] = {
      {{0.6f, 1.2f, 0.5f}, 1.0f, {0.6f, 1.2f, 0.5f}},    // within reach
      {{0.2f, 1.3f, 0.1f}, 1.0f, {0.2f, 1.3f, 0.1f}},    // bent hard
      {{0.0f, 1.5f, 3.0f}, 1.0f, {0.0f, 1.5f, 0.999f}},  // out of reach: stretched toward it
      {{0.6f, 1.2f, 0.5f}, 0.0f, {0.0f, 0.5f, 0.0f}},    // no weight: the animated pose
  };
  for (const Row& row : rows) {
    // Rig passes these values on from OnAnimatorIK, so they must be set before the frame that is
    // to use them.
    rig->handTarget = row.target;
    rig->handWeight = row.weight;
    rig->lookTarget = {5, 2, 0};
    rig->lookWeight = 1.0f;
    Frames(1);
    Vector3 hand = robot->transform()->Find("Shoulder/Elbow/Hand")->position();
    EXPECT_NEAR(Vector3::Distance(hand, row.expected), 0.0f, 0.01f)
        << hand.x << " " << hand.y << " " << hand.z;
    // The head is at height 2 and so is the look target, 5 units along x, so facing it means
    // looking straight along +x.
    EXPECT_NEAR(Vector3::Angle(robot->transform()->Find("Head")->forward(), {1, 0, 0}), 0.0f, 0.5f);
  }
  // Four rows of one frame each, with one layer that asks for the IK pass.
  EXPECT_EQ(Entries("IK").size(), 4u);
}

TEST_F(AnimatorTest, DampedFloatEasesTowardItsTarget) {
  Animator* a = MakeRobot(std::string("{") + kClips + R"(, "layers": [{"states": [
      {"name": "Idle", "clip": "Idle"}]}]})");
  float previous = 0.0f;
  for (int i = 0; i < 6; ++i) {
    // "Forward" is not declared in this controller, yet the value set has to be kept and read
    // back. The last two arguments are the damping time, 0.1 s, and the time step.
    a->SetFloat("Forward", 1.0f, 0.1f, 1.0f / 60.0f);
    float now = a->GetFloat("Forward");
    EXPECT_GT(now, previous);
    // Six steps of a sixtieth make 0.1 s, the damping time itself: the value has to rise at every
    // step without reaching or passing the target.
    EXPECT_LT(now, 1.0f);
    previous = now;
  }
  // 120 more steps are 2 s, twenty damping times, enough for the value to settle on the target.
  for (int i = 0; i < 120; ++i) a->SetFloat("Forward", 1.0f, 0.1f, 1.0f / 60.0f);
  EXPECT_NEAR(a->GetFloat("Forward"), 1.0f, 1e-3f);
}

TEST_F(AnimatorTest, TimeScaleZeroFreezesAndShowingAgainStartsOver) {
  Animator* a = MakeRobot(std::string("{") + kClips + R"(, "layers": [{"states": [
      {"name": "Idle", "clip": "Idle", "transitions": [
        {"to": "Wave", "hasExitTime": true, "exitTime": 0.5, "duration": 0}]},
      {"name": "Wave", "clip": "Wave", "loop": true}]}]})");
  Frames(10);
  engine::Time::SetTimeScale(0.0f);
  float frozen = a->GetCurrentAnimatorStateInfo(0).normalizedTime;
  // Frames still pass at time scale zero, but engine time stands still, so the animation must not
  // advance.
  Frames(60);
  EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, frozen);
  engine::Time::SetTimeScale(1.0f);
  // With the 10 frames before the freeze these make 40, about 0.67 s, past the exit at half of the
  // one-second clip.
  Frames(30);
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Wave"));
  robot->SetActive(false);
  robot->SetActive(true);
  // No frame runs in between: hiding and showing the object is enough to put the animator back in
  // its first state.
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
}

TEST_F(AnimatorTest, UpperLayerOverridesByWeightAndIsQueriedByItsOwnStateNames) {
  Animator* a = MakeRobot(std::string("{") + kClips + R"(, "layers": [
      {"name": "Base", "states": [{"name": "Grounded", "clip": "Idle", "loop": true}]},
      {"name": "Arms", "weight": 0.5, "states": [{"name": "car pick", "clip": "Wave"}]}]})");
  Frames(1);
  EXPECT_EQ(a->layerCount(), 2);
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(1).IsName("car pick"));
  // The upper layer pulls the shoulder from the base layer's x = 0 towards its own x = 1 by its
  // weight, so 0.5 gives the midpoint and a weight of 1 replaces the base pose entirely.
  EXPECT_NEAR(Local("Shoulder").x, 0.5f, 1e-4f);
  a->SetLayerWeight(1, 1.0f);
  Frames(1);
  EXPECT_NEAR(Local("Shoulder").x, 1.0f, 1e-4f);
  // Asking for a layer that does not exist gives an info that does not match the name, rather than
  // failing.
  EXPECT_FALSE(a->GetCurrentAnimatorStateInfo(5).IsName("car pick"));
}

TEST(AnimatorControllerData, RefusesControllersThatReferToWhatIsNotThere) {
  struct Row {
    const char* name;
    const char* text;
    // Part of the error text that must appear, so that a row cannot pass by being refused for some
    // other reason.
    const char* message;
  };
  const Row rows[] = {
      {"unknown state", R"({"layers": [{"states": [{"name": "A", "transitions": [
          {"to": "B", "hasExitTime": true}]}]}]})",
       "transition from \"A\" to \"B\": no such state"},
      {"unknown clip", R"({"layers": [{"states": [{"name": "A", "clip": "Run"}]}]})",
       "unknown clip \"Run\""},
      {"undeclared parameter", R"({"layers": [{"states": [{"name": "A"}],
          "anyStateTransitions": [{"to": "A", "conditions": [{"parameter": "Go"}]}]}]})",
       "undeclared parameter \"Go\""},
      {"mode unfit for type", R"({"parameters": [{"name": "Go", "type": "Trigger"}],
          "layers": [{"states": [{"name": "A"}], "anyStateTransitions": [
          {"to": "A", "conditions": [{"parameter": "Go", "mode": "Greater"}]}]}]})",
       "uses a mode its type has no use for"},
      {"transition that never waits", R"({"layers": [{"states": [{"name": "A", "transitions": [
          {"to": "A"}]}]}]})",
       "needs an exit time or a condition"},
      {"bad key", R"({"clips": [{"name": "C", "tracks": [{"path": "x", "position": [[0, 1]]}]}],
          "layers": [{"states": [{"name": "A", "clip": "C"}]}]})",
       "a key is [time, x, y, z]"},
      {"no layers", R"({"clips": []})", "at least one layer"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    try {
      (void)Controller(row.text);
      ADD_FAILURE() << "accepted";
    } catch (const engine::DataError& e) {
      // An exception of any other type is not caught here and fails the test.
      EXPECT_NE(std::string(e.what()).find(row.message), std::string::npos) << e.what();
    }
  }
}

class AnimatorSceneTest : public enginetest::SceneTest {};

TEST_F(AnimatorSceneTest, SceneObjectsShareAControllerFileAndPlayIt) {
  // Controllers loaded from files are shared through class state, so this keeps one loaded by an
  // earlier test from being used here.
  AnimatorController::ResetClassState();
  Write("scenes/robot.controller.json", std::string("{") + kClips + R"(,
    "parameters": [{"name": "Speed", "float": 0.25}],
    "layers": [{"states": [{"name": "Grounded", "clip": "Idle", "loop": true}]}]})");
  UseScenes({{"A", R"({"objects": [
    {"name": "R1", "components": [{"type": "Animator", "fields": {"controller": "robot.controller.json",
      "parameters": [{"name": "Extra", "type": "Bool", "bool": true}]}}],
     "children": [{"name": "Shoulder"}]},
    {"name": "R2", "components": [{"type": "Animator", "fields": {"controller": "robot.controller.json"}}]}
  ]})"}});
  engine::SceneManager::LoadNow("A");
  auto* r1 = GameObject::Find("R1")->GetComponent<Animator>();
  auto* r2 = GameObject::Find("R2")->GetComponent<Animator>();
  // Both objects must point to the same loaded controller, not to two equal copies.
  EXPECT_EQ(r1->controller(), r2->controller());
  EXPECT_FLOAT_EQ(r1->GetFloat("Speed"), 0.25f);
  // Extra comes from R1's own parameters field and is added to those of the shared controller,
  // which declares Speed alone.
  EXPECT_TRUE(r1->GetBool("Extra"));
  // Moved far off first, so that finding it at the clip's (0, 1.5, 0) after one frame proves that
  // the animator placed it.
  r1->transform()->Find("Shoulder")->SetLocalPosition({9, 9, 9});
  Frames(1);
  EXPECT_EQ(r1->transform()->Find("Shoulder")->localPosition(), Vector3(0, 1.5f, 0));
  // R2 has no Shoulder for the track to move, and its state must play all the same.
  EXPECT_TRUE(r2->GetCurrentAnimatorStateInfo(0).IsName("Grounded"));
}

TEST_F(AnimatorSceneTest, EachCopyOfATemplateAnimatesItsOwnParts) {
  AnimatorController::ResetClassState();
  Write("templates/wave.controller.json", std::string("{") + kClips + R"(,
    "layers": [{"states": [{"name": "Wave", "clip": "Wave", "loop": true}]}]})");
  WriteTemplate("Waver", R"({"name": "Waver", "children": [{"name": "Shoulder"}],
    "components": [{"type": "Animator", "fields": {"controller": "wave.controller.json"}}]})");
  UseScenes({{"A", R"({"objects": []})"}});
  engine::SceneManager::LoadNow("A");
  GameObject* first = engine::Templates::Instantiate("Waver");
  GameObject* second = engine::Templates::Instantiate("Waver");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  GameObject* cloned = engine::Object::Instantiate(first);  // a copy of a live one
  Frames(1);
  for (GameObject* copy : {first, second, cloned}) {
    // If a copy's animator still pointed at the parts of the object it was copied from, the copy's
    // own Shoulder would stay where the template put it and not reach x = 1.
    EXPECT_EQ(copy->transform()->Find("Shoulder")->localPosition(), Vector3(1, 1.5f, 0));
    EXPECT_TRUE(copy->GetComponent<Animator>()->GetCurrentAnimatorStateInfo(0).IsName("Wave"));
  }
}

TEST_F(AnimatorSceneTest, ABrokenControllerFileRefusesTheSceneNamingTheFile) {
  AnimatorController::ResetClassState();
  // A layer with an empty list of states has nothing to start in, which is the fault the error
  // must report along with the file's name.
  Write("scenes/bad.controller.json", R"({"layers": [{"states": []}]})");
  UseScenes({{"A", R"({"objects": [{"name": "R", "components": [
    {"type": "Animator", "fields": {"controller": "bad.controller.json"}}]}]})"}});
  try {
    engine::SceneManager::LoadNow("A");
    ADD_FAILURE() << "loaded";
  } catch (const engine::DataError& e) {
    std::string text = e.what();
    EXPECT_NE(text.find("bad.controller.json"), std::string::npos) << text;
    EXPECT_NE(text.find("has no states"), std::string::npos) << text;
  }
  // The refused scene must not leave its object behind, half built.
  EXPECT_EQ(GameObject::Find("R"), nullptr);
}

}  // namespace
