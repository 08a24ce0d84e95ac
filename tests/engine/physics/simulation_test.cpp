// The physics step inside the frame: how many steps a frame gets, gravity, forces and the
// settings of a body.
#include <gtest/gtest.h>

#include "engine/core/time.hpp"
#include "tests/engine/physics/physics_fixture.hpp"

namespace {

using engine::Engine;
using engine::ForceMode;
using engine::Time;
using engine::Vector3;

class SimulationTest : public enginetest::PhysicsTest {};

// Counts the fixed steps its object lives through, so a test can compare the number of steps with
// what the body on the same object did.
class StepCounter : public engine::Behaviour {
 public:
  void FixedUpdate() override { ++steps; }
  int steps = 0;
};

// One case: run this many frames of frameTime seconds and expect this many steps over the whole
// run, not per frame.
struct StepRow {
  const char* name;
  double frameTime;
  int frames;
  int steps;
};

class FixedStepCount : public SimulationTest, public ::testing::WithParamInterface<StepRow> {};

TEST_P(FixedStepCount, EachStepMovesTheBodiesOnce) {
  const StepRow& row = GetParam();
  // The clock is swapped before the first frame runs, so all the time the steps are made from
  // comes in pieces of row.frameTime.
  Engine::SetClock(std::make_unique<engine::VirtualClock>(row.frameTime));
  auto* body = Cube("Falling", {0, 1000, 0});
  // The counter sits on the falling body itself; its step count and the body's speed are then two
  // independent readings of the same steps.
  auto* counter = body->gameObject()->AddComponent<StepCounter>();
  Frames(row.frames);
  EXPECT_EQ(counter->steps, row.steps);
  // Free fall gains g * 0.02 s per step, and only per step.
  EXPECT_NEAR(body->velocity().y, -9.81f * 0.02f * static_cast<float>(row.steps), 1e-3f);
}

// The steps follow from total time over 0.02 s: 60 frames of 1/60 s are 1 s, so 50 steps. The time
// a frame leaves over must carry to the next one. At 1/30 s a frame holds 1.67 steps, so three
// frames end on 1, 3 and 5 steps; dropping the remainder would give 3. A sixtieth is shorter than
// a step and would never step at all.
INSTANTIATE_TEST_SUITE_P(FrameTimes, FixedStepCount,
                         ::testing::Values(StepRow{"Sixtieth", 1.0 / 60.0, 60, 50},
                                           StepRow{"Fiftieth", 0.02, 10, 10},
                                           StepRow{"Tenth", 0.1, 3, 15},
                                           StepRow{"Thirtieth", 1.0 / 30.0, 3, 5}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SimulationTest, NothingMovesWhileTheGameIsFrozen) {
  auto* body = Cube("Falling", {0, 10, 0});
  auto* counter = body->gameObject()->AddComponent<StepCounter>();
  // The body is already falling when time stops, so a step taken by mistake would show in its
  // position.
  Frames(30);
  int steps = counter->steps;
  Vector3 position = body->transform()->position();
  Time::SetTimeScale(0.0f);
  // Pushed while no step can run: the impulse has to wait and act once time goes on, which the
  // last check looks for.
  body->AddForce({100, 0, 0}, ForceMode::Impulse);
  Frames(60);
  EXPECT_EQ(counter->steps, steps);
  // Exact equality is right here, because without a step nothing may write to the transform.
  EXPECT_EQ(body->transform()->position(), position);
  Time::SetTimeScale(1.0f);
  // Two frames, since one of 1/60 s can pass without reaching the next 0.02 s step.
  Frames(2);
  EXPECT_GT(body->transform()->position().x, position.x);
}

TEST_F(SimulationTest, BodiesComeToRestOnTheGround) {
  Ground();
  auto* body = Cube("Crate", {0, 3, 0});
  // Three seconds: the centre drops from 3 to 0.5, which takes about 0.7 s, and the rest is time
  // to settle. 0.5 is half the cube's edge.
  Frames(180);
  EXPECT_NEAR(body->transform()->position().y, 0.5f, 0.03f);
  EXPECT_NEAR(body->velocity().magnitude(), 0.0f, 0.05f);
}

TEST_F(SimulationTest, KinematicBodiesIgnoreForcesAndFollowTheirTransform) {
  auto* body = Cube("Lift", {0, 5, 0});
  // Set before the pushes and the velocity, each of which must then have no effect.
  body->isKinematic = true;
  body->AddForce({0, 1000, 0}, ForceMode::Impulse);
  body->AddTorque({0, 1000, 0}, ForceMode::Impulse);
  body->SetVelocity({5, 0, 0});
  Frames(30);
  EXPECT_EQ(body->transform()->position(), (Vector3{0, 5, 0}));
  EXPECT_EQ(body->transform()->rotation(), engine::Quaternion::identity());
  // Moving the transform is the way to move a kinematic body; the following steps must keep the
  // new place and not put the old one back.
  body->transform()->SetPosition({0, 6, 0});
  Frames(2);
  EXPECT_EQ(body->transform()->position(), (Vector3{0, 6, 0}));
  // Made dynamic again, it falls and takes a push.
  body->isKinematic = false;
  // About 8 steps follow at 10 m/s, 0.2 m each, so z reaches some 1.6. The check that y is below 6
  // also shows that the upward impulse given while kinematic was dropped and not saved up.
  body->AddForce({0, 0, 10}, ForceMode::VelocityChange);
  Frames(10);
  EXPECT_LT(body->transform()->position().y, 6.0f);
  EXPECT_GT(body->transform()->position().z, 1.0f);
}

TEST_F(SimulationTest, ForceModesScaleByMassAsDocumented) {
  // A frame exactly as long as a step makes Frames(1) one step, which the expected speeds are
  // worked out for.
  Engine::SetClock(std::make_unique<engine::VirtualClock>(0.02));
  engine::Physics::SetGravity(Vector3::zero());
  struct Row {
    ForceMode mode;
    float expectedSpeed;  // after one step, for 10 units on a 2 kg body
  };
  // The four results all differ, so one mode taken for another shows up: 0.1 for Force, 0.2 for
  // Acceleration, 5 for Impulse and 10 for VelocityChange.
  const Row rows[] = {{ForceMode::Force, 10.0f / 2.0f * 0.02f},
                      {ForceMode::Acceleration, 10.0f * 0.02f},
                      {ForceMode::Impulse, 10.0f / 2.0f},
                      {ForceMode::VelocityChange, 10.0f}};
  std::vector<engine::Rigidbody*> bodies;
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    // Ten metres apart the bodies can't touch. The mass of 2 separates the modes that divide by
    // mass from those that don't.
    auto* body = Cube("Body" + std::to_string(i), {static_cast<float>(i) * 10, 0, 0}, 2.0f);
    body->AddForce({0, 0, 10}, rows[i].mode);
    bodies.push_back(body);
  }
  Frames(1);
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    EXPECT_NEAR(bodies[i]->velocity().z, rows[i].expectedSpeed, 1e-4f) << "row " << i;
  }
  // A force is used up by the step it acted in.
  Frames(1);
  // Had the force stayed on, the second step would have doubled the speed from 0.1 to 0.2.
  EXPECT_NEAR(bodies[0]->velocity().z, rows[0].expectedSpeed, 1e-4f);
}

TEST_F(SimulationTest, RelativeForceAndTorqueActInTheBodysOwnAxes) {
  engine::Physics::SetGravity(Vector3::zero());
  auto* body = Cube("Car", {0, 0, 0});
  // Turned before it is pushed, so that its own axes differ from the world's: in world axes the
  // push would end up in z and leave x at zero.
  body->transform()->SetRotation(engine::Quaternion::Euler(0, 90, 0));
  body->AddRelativeForce({0, 0, 1}, ForceMode::VelocityChange);
  body->AddRelativeTorque({1, 0, 0}, ForceMode::VelocityChange);
  Frames(2);
  // Its forward is world +x, its right world -z.
  EXPECT_NEAR(body->velocity().x, 1.0f, 1e-4f);
  EXPECT_NEAR(body->velocity().z, 0.0f, 1e-4f);
  EXPECT_NEAR(body->angularVelocity().z, -1.0f, 1e-3f);
}

TEST_F(SimulationTest, ExplosionForceFallsOffWithDistance) {
  engine::Physics::SetGravity(Vector3::zero());
  // Near and far stand on opposite sides of the blast, so the signs check its direction; the third
  // stands outside the 10 m radius.
  auto* near = Cube("Near", {2, 0, 0});
  auto* far = Cube("Far", {-6, 0, 0});
  auto* outside = Cube("Outside", {0, 0, 12});
  for (auto* body : {near, far, outside}) {
    body->AddExplosionForce(100.0f, Vector3::zero(), 10.0f, 0.0f, ForceMode::Impulse);
  }
  Frames(2);
  // The push fades linearly with the distance to the body's centre: 2 m of 10 leaves 0.8 of 100,
  // so 80, and 6 m leaves 0.4, so 40. Measured to the nearest face, 1.5 m away, it would be 85.
  EXPECT_NEAR(near->velocity().x, 100.0f * (1 - 0.2f), 1e-2f);
  EXPECT_NEAR(far->velocity().x, -100.0f * (1 - 0.6f), 1e-2f);
  EXPECT_EQ(outside->velocity(), Vector3::zero());
  // The upwards modifier lifts what it pushes.
  auto* lifted = Cube("Lifted", {30, 0, 0});
  // The blast is 4 m to the side at the same height, so without the modifier of 3 there would be
  // no upward speed. At x = 30 the cube is clear of the near one, which flies that way at 80 m/s
  // but covers only about 5 m in these frames.
  lifted->AddExplosionForce(100.0f, {26, 0, 0}, 10.0f, 3.0f, ForceMode::Impulse);
  Frames(2);
  EXPECT_GT(lifted->velocity().y, 0.0f);
  EXPECT_GT(lifted->velocity().x, 0.0f);
}

TEST_F(SimulationTest, FrozenRotationAndGravityOffHoldAsSet) {
  Ground();
  auto* robot = Cube("Robot", {0, 0.5f, 0});
  robot->freezeRotation = true;
  // The push acts on the top face, half a metre above the centre, and would tip the robot over if
  // its rotation were free.
  robot->AddForceAtPosition({0, 0, 50}, {0, 1, 0}, ForceMode::Impulse);
  auto* drone = Cube("Drone", {5, 5, 0});
  drone->useGravity = false;
  Frames(20);
  EXPECT_EQ(robot->transform()->rotation(), engine::Quaternion::identity());
  EXPECT_GT(robot->transform()->position().z, 0.5f);
  EXPECT_NEAR(drone->transform()->position().y, 5.0f, 1e-4f);
  // Switched on after the drone has hung still for 20 frames: a motionless body must react to the
  // change too.
  drone->useGravity = true;
  Frames(5);
  EXPECT_LT(drone->transform()->position().y, 5.0f);
}

TEST_F(SimulationTest, DragSlowsABody) {
  engine::Physics::SetGravity(Vector3::zero());
  auto* free = Cube("Free", {0, 0, 0});
  auto* braked = Cube("Braked", {5, 0, 0});
  braked->drag = 5.0f;
  // Both start at the same speed, so the body without drag shows that nothing else slows them.
  for (auto* body : {free, braked}) body->SetVelocity({0, 0, 10});
  Frames(60);
  EXPECT_NEAR(free->velocity().z, 10.0f, 1e-3f);
  // 50 steps of 1 / (1 + 5 * 0.02) each.
  EXPECT_NEAR(braked->velocity().z, 10.0f * std::pow(1.0f / 1.1f, 50.0f), 0.02f);
}

TEST_F(SimulationTest, LayersThatIgnoreEachOtherPassThrough) {
  Ground();
  auto* ghost = Cube("Ghost", {0, 2, 0});
  ghost->gameObject()->SetLayer(8);
  // The control: it stays on the default layer and must still land, which shows that the ground
  // itself remains solid.
  auto* crate = Cube("Crate", {3, 2, 0});
  engine::Physics::IgnoreLayerCollision(0, 8);
  // Asked with the layers the other way round, as the setting belongs to the pair and not to an
  // order.
  EXPECT_TRUE(engine::Physics::GetIgnoreLayerCollision(8, 0));
  Frames(60);
  // One second of free fall is about 5 m, which takes the ghost from 2 to about -3, well below the
  // ground.
  EXPECT_LT(ghost->transform()->position().y, -1.0f);
  EXPECT_NEAR(crate->transform()->position().y, 0.5f, 0.05f);
}

TEST_F(SimulationTest, IgnoredColliderPairsPassThroughUntilRestored) {
  auto* ground = Ground();
  auto* shell = Cube("Shell", {0, 2, 0});
  auto* crate = Cube("Crate", {3, 2, 0});
  auto* shellCollider = shell->GetComponent<engine::Collider>();
  // This ignores one pair of colliders, not a layer; the crate beside the shell still has to land
  // on the same ground.
  engine::Physics::IgnoreCollision(shellCollider, ground);
  Frames(60);
  EXPECT_TRUE(engine::Physics::GetIgnoreCollision(ground, shellCollider));
  EXPECT_LT(shell->transform()->position().y, 0.0f);
  EXPECT_NEAR(crate->transform()->position().y, 0.5f, 0.05f);
  // Restored, the next crate that falls on the ground stays on it.
  engine::Physics::IgnoreCollision(shellCollider, ground, false);
  shell->transform()->SetPosition({0, 2, 0});
  // The shell was falling at about 9.8 m/s by now; stopped, it repeats the first drop from rest.
  shell->SetVelocity(Vector3::zero());
  Frames(60);
  EXPECT_NEAR(shell->transform()->position().y, 0.5f, 0.05f);
}

TEST_F(SimulationTest, ABodyIsMadeOfTheCollidersBelowIt) {
  Ground();
  auto* car = engine::GameObject::Create("Car");
  car->transform()->SetPosition({0, 3, 0});
  auto* body = car->AddComponent<engine::Rigidbody>();
  auto* wheel = engine::GameObject::Create("Wheel");
  // With false the wheel keeps its local values under the new parent instead of its place in the
  // world.
  wheel->transform()->SetParent(car->transform(), false);
  wheel->transform()->SetLocalPosition({0, -1, 0});
  auto* sphere = wheel->AddComponent<engine::SphereCollider>();
  // The car has no collider of its own; the wheel's collider finds the body on its parent.
  EXPECT_EQ(sphere->attachedRigidbody(), body);
  Frames(120);
  // It rests on the wheel: the body's origin a wheel radius plus 1 above the ground.
  EXPECT_NEAR(car->transform()->position().y, 1.5f, 0.05f);
  EXPECT_NEAR(wheel->transform()->position().y, 0.5f, 0.05f);
  // Without its body the wheel is scenery.
  body->SetEnabled(false);
  EXPECT_EQ(sphere->attachedRigidbody(), nullptr);
}

TEST_F(SimulationTest, EverythingGoingAtOnceLeavesPhysicsSound) {
  // Bodies with colliders on child objects, torn down with no calls, in both object orders.
  for (int round = 0; round < 2; ++round) {
    Ground();
    // Created before the car it becomes a child of, while the other wheel is created after its
    // truck. A teardown in creation order thus meets a collider before its body once and after it
    // once.
    auto* wheelFirst = engine::GameObject::Create("Wheel");
    auto* car = Cube("Car", {0, 3, 0});
    wheelFirst->transform()->SetParent(car->transform(), false);
    wheelFirst->AddComponent<engine::SphereCollider>();
    auto* truck = Cube("Truck", {5, 3, 0});
    auto* wheelLast = engine::GameObject::Create("Wheel");
    wheelLast->transform()->SetParent(truck->transform(), false);
    wheelLast->AddComponent<engine::SphereCollider>();
    // The first round runs no frame, so its bodies go before they have ever been stepped; the
    // second goes after 10 frames.
    Frames(round * 10);
    Engine::ResetClassState();
  }
  // What is built afterwards behaves as ever.
  Ground();
  auto* crate = Cube("Crate", {0, 2, 0});
  Frames(120);
  EXPECT_NEAR(crate->transform()->position().y, 0.5f, 0.05f);
}

TEST_F(SimulationTest, ColliderSwitchedOffAtRunTimeLetsBodiesThrough) {
  auto* ground = Ground();
  auto* crate = Cube("Crate", {0, 0.5f, 0});
  Frames(10);
  EXPECT_NEAR(crate->transform()->position().y, 0.5f, 0.05f);
  // The crate is at rest on the ground when its support goes, and has to start falling without
  // being touched.
  ground->SetEnabled(false);
  // About 25 steps, a fall of some 1.3 m from 0.5, which passes the -0.5 asked for.
  Frames(30);
  EXPECT_LT(crate->transform()->position().y, -0.5f);
}

}  // namespace

namespace {

TEST_F(SimulationTest, CopiesOfABodyFallOnTheirOwn) {
  Ground();
  auto* original = Cube("Crate", {0, 5, 0}, 3.0f);
  original->drag = 0.5f;
  // Changed before copying, so the copy has to take the altered size along: it comes to rest at
  // 1.0, half of 2, and not at 0.5.
  original->GetComponent<engine::BoxCollider>()->size = {2, 2, 2};
  auto* copy = engine::Object::Instantiate(original, {10, 5, 0}, engine::Quaternion::identity());
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy, original);
  EXPECT_FLOAT_EQ(copy->mass, 3.0f);
  // The copied collider must belong to the copied body; bound to the original, it would not carry
  // the copy.
  EXPECT_EQ(copy->GetComponent<engine::BoxCollider>()->attachedRigidbody(), copy);
  // Set after copying, so it holds the original at 5 and must not reach the copy.
  original->isKinematic = true;
  Frames(180);
  EXPECT_NEAR(copy->transform()->position().y, 1.0f, 0.05f);
  EXPECT_NEAR(copy->transform()->position().x, 10.0f, 0.05f);
  EXPECT_NEAR(original->transform()->position().y, 5.0f, 1e-4f);
}

}  // namespace
