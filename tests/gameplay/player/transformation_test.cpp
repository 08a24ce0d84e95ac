// The robot turns into a car and back through the generic body: the change waits for a weapon
// to be put away, the car comes out a unit above where the generic body finished, the robot
// comes back at the generic body's pose with the health it had, the camera follows each body,
// and both spawners are told every new target. A vehicle button after the robot's death does
// nothing.
#include <gtest/gtest.h>

#include "gameplay/player/dragon_controller.hpp"
#include "gameplay/player/transformation.hpp"
#include "kits/camera/free_look_camera.hpp"
#include "kits/vehicle/vehicle_controller.hpp"
#include "tests/gameplay/player/player_fixture.hpp"

namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;
using gameplay::Transformation;

// The generic body's animator: "transform" 0 plays the robot-to-car change, 1 the way back.
std::shared_ptr<const engine::AnimatorController> GenericController() {
  // Parsed on the first call and shared by every fixture after that, as the function's static
  // outlives each test. Neither change has a transition to the other or back to Start, so the way
  // back is entered from Start, and the value of "transform" there picks which one plays.
  static auto controller = engine::AnimatorController::FromJson(nlohmann::json::parse(R"({
    "parameters": [{"name": "transform", "type": "Int"}],
    "layers": [{"states": [
      {"name": "Start", "length": 5, "transitions": [
        {"to": "RobotToCar", "duration": 0,
         "conditions": [{"parameter": "transform", "mode": "Equals", "threshold": 0}]},
        {"to": "CarToRobot", "duration": 0,
         "conditions": [{"parameter": "transform", "mode": "Equals", "threshold": 1}]}]},
      {"name": "RobotToCar", "length": 1.0},
      {"name": "CarToRobot", "length": 1.0}]}]})"),
                                                                "generic controller");
  return controller;
}

// Builds the whole cast once per test: the robot active and followed by the camera, the generic
// body, the car and the car's controls switched off, all of them wired into one Transformation.
// The tests then call Transformation directly and read which bodies are active, where they stand,
// and what the camera and the spawners were given.
class TransformationTest : public playertest::PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    // Away from the origin and from the car's (0, 1, 0), so a body that merely stayed where it was
    // created cannot pass the position checks.
    parts = Robot({3, 0.05f, 4});
    generic = GameObject::Create("GenericObj");
    genericAnim = generic->AddComponent<engine::Animator>();
    genericAnim->SetController(GenericController());
    GameObject* genericHead = Child(generic, "GenericHead", {0, 1.5f, 0});
    // Off until a change begins: FinishChange reads an active generic body as a change still
    // playing.
    generic->SetActive(false);

    car = Car("Player", {0, 1, 0}, 1200.0f);
    car->AddComponent<kits::VehicleController>()->readInput = false;
    carPivot = Child(car, "Pivot", {0, 1.2f, 0});
    car->SetActive(false);
    carControls = GameObject::Create("CarControls");
    carControls->SetActive(false);

    robotControls = GameObject::Create("RobotControls");
    robotHealth = GameObject::Create("robotHealth");
    vehicleHealth = GameObject::Create("dragonHealth");
    vehicleHealth->SetActive(false);
    auto* rig = GameObject::Create("FreeLookCameraRig");
    cam = rig->AddComponent<kits::FreeLookCamera>();
    cam->cam = camera;
    cam->target = parts.head;
    pivot = GameObject::Create("CameraPivot");

    auto* spawners = GameObject::Create("Spawners");
    // Both recorders append each target they are told to `targets`, so the tests can check the
    // number of calls as well as the last one.
    robots = spawners->AddComponent<playertest::RecordingRobotSpawner>();
    police = spawners->AddComponent<playertest::RecordingPoliceSpawner>();

    auto* go = GameObject::Create("Transformation");
    t = go->AddComponent<Transformation>();
    t->CameraPivot = pivot->transform();
    t->RoboCam = cam;
    t->Robot = parts.robot;
    t->robotHealth = robotHealth;
    t->dragonHealth = vehicleHealth;
    t->GenericObj = generic;
    t->GenericAnim = genericAnim;
    t->GenericHead = genericHead->transform();
    t->RobotHead = parts.head->transform();
    t->Controls = robotControls;
    // The entry's place in this list is the number TransformRobot takes: the car is 0, and no
    // other vehicle exists until a test appends one.
    t->TransformedList = {{carControls, nullptr, car, carPivot->transform()}};
    t->AISpawnerRobot = robots;
    t->AiSpawnerPolice = police;
    Seconds(0.5);
  }

  // Frames until the generic body has played its change and gone.
  void FinishChange() {
    // The limit of 300 frames turns a change that never ends into a failure instead of a hang. A
    // failed ASSERT leaves only this helper, not the calling test, so callers go on to assert that
    // the next body is active.
    for (int i = 0; i < 300 && generic->activeSelf(); ++i) Frames(1);
    ASSERT_FALSE(generic->activeSelf());
  }

  playertest::RobotParts parts;
  GameObject* generic = nullptr;
  engine::Animator* genericAnim = nullptr;
  GameObject* car = nullptr;
  GameObject* carPivot = nullptr;
  GameObject* carControls = nullptr;
  GameObject* robotControls = nullptr;
  GameObject* robotHealth = nullptr;
  GameObject* vehicleHealth = nullptr;
  GameObject* pivot = nullptr;
  kits::FreeLookCamera* cam = nullptr;
  playertest::RecordingRobotSpawner* robots = nullptr;
  playertest::RecordingPoliceSpawner* police = nullptr;
  Transformation* t = nullptr;
};

TEST_F(TransformationTest, RobotToCarAndBackKeepsThePlaceAndTheHealthAndMovesTheCamera) {
  // A number set by hand, so health that was reset during the round trip would show in the check
  // for 60 at the end.
  parts.health->hp = 60;
  const Vector3 start = parts.robot->transform()->position();

  t->TransformRobot(0);
  // Unarmed: the change starts at once on the generic body where the robot stood.
  EXPECT_FALSE(parts.robot->activeSelf());
  EXPECT_FALSE(robotControls->activeSelf());
  ASSERT_TRUE(generic->activeSelf());
  // No frame has run since TransformRobot, so the generic body has had no time to move and the
  // positions can be compared exactly.
  EXPECT_EQ(generic->transform()->position(), start);
  EXPECT_EQ(genericAnim->GetInteger("transform"), 0);
  EXPECT_EQ(cam->target.Get(), t->GenericHead->gameObject());
  EXPECT_EQ(pivot->transform()->position(), t->GenericHead->position());
  EXPECT_FALSE(robotHealth->activeSelf());
  EXPECT_TRUE(vehicleHealth->activeSelf());

  FinishChange();
  ASSERT_TRUE(car->activeSelf());
  EXPECT_TRUE(carControls->activeSelf());
  // The car is released a unit up and may already have begun to fall by the time FinishChange
  // returns, hence a tolerance instead of an exact match. With the robot at a height of about
  // 0.05, the car is expected near 1.05.
  EXPECT_NEAR(car->transform()->position().y, start.y + 1.0f, 0.05f);
  EXPECT_NEAR(car->transform()->position().x, start.x, 0.05f);
  EXPECT_EQ(cam->target.Get(), carPivot);
  // One entry, not two: the spawners hear of the car when the change is complete, and nothing is
  // reported for the generic body in between.
  ASSERT_EQ(robots->targets.size(), 1u);
  EXPECT_EQ(robots->targets.back().Get(), car);
  EXPECT_EQ(police->targets.back().Get(), car);

  // Drive off a little, then turn back.
  car->transform()->SetPosition({10, 0.6f, 12});
  // Let the car's physics act on the new place first; the position is then read back instead of
  // assuming (10, 0.6, 12), because the checks below compare with it exactly.
  Frames(2);
  const Vector3 carAt = car->transform()->position();
  t->TransFormBack();
  EXPECT_FALSE(car->activeSelf());
  EXPECT_FALSE(carControls->activeSelf());
  EXPECT_TRUE(t->TransformingBack);
  EXPECT_EQ(genericAnim->GetInteger("transform"), 1);
  EXPECT_EQ(generic->transform()->position(), carAt);

  FinishChange();
  ASSERT_TRUE(parts.robot->activeSelf());
  // Exact again: the generic body keeps its place during the change, and the robot gets no lift,
  // unlike the car on the way out.
  EXPECT_EQ(parts.robot->transform()->position(), carAt);
  EXPECT_EQ(parts.health->hp, 60);
  EXPECT_EQ(cam->target.Get(), parts.head);
  EXPECT_EQ(pivot->transform()->position(), parts.head->transform()->position());
  EXPECT_TRUE(robotControls->activeSelf());
  EXPECT_TRUE(robotHealth->activeSelf());
  EXPECT_FALSE(vehicleHealth->activeSelf());
  ASSERT_EQ(robots->targets.size(), 2u);
  EXPECT_EQ(robots->targets.back().Get(), parts.robot);
  EXPECT_EQ(police->targets.back().Get(), parts.robot);
}

// The weapon is dropped within the call itself, but the bodies swap later: the robot is still
// there after 0.4 s and gone by 0.55 s, so the wait ends somewhere between the two.
TEST_F(TransformationTest, AnArmedRobotPutsTheWeaponAwayFirst) {
  parts.input->Arm(1);
  Frames(2);
  ASSERT_TRUE(parts.gun->activeSelf());
  t->TransformRobot(0);
  EXPECT_EQ(parts.input->armed, 0);
  EXPECT_TRUE(parts.robot->activeSelf());
  Seconds(0.4);
  EXPECT_TRUE(parts.robot->activeSelf());
  EXPECT_FALSE(generic->activeSelf());
  Seconds(0.15);
  EXPECT_FALSE(parts.robot->activeSelf());
  EXPECT_TRUE(generic->activeSelf());
}

TEST_F(TransformationTest, AVehicleButtonAfterTheRobotsDeathChangesNothing) {
  parts.character->die();
  // The frame lets the removal of the robot's components take effect; the ASSERT below makes sure
  // the button is really tried on a robot without its user control.
  Frames(1);
  ASSERT_EQ(parts.robot->GetComponent<gameplay::MyThirdPersonUserControl>(), nullptr);
  t->TransformRobot(0);
  Frames(2);
  EXPECT_TRUE(parts.robot->activeSelf());
  EXPECT_FALSE(generic->activeSelf());
  // The message after << is evaluated only when the check fails, so front() is never called on an
  // empty list.
  EXPECT_TRUE(Errors().empty()) << Errors().front();
}

TEST_F(TransformationTest, AnUnknownVehicleIsRefusedWithAnError) {
  // The list holds only vehicle 0. The number has to be refused before anything is switched off,
  // or the player would be left without a body.
  t->TransformRobot(3);
  EXPECT_TRUE(parts.robot->activeSelf());
  EXPECT_FALSE(generic->activeSelf());
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_EQ(Errors().front(), "Transformation: no vehicle 3");
}

// A second vehicle goes through the same path as the car; what differs is its own controller,
// which holds both sets of controls and turns its death into the player's.
TEST_F(TransformationTest, TheDragonIsABodyTheSpawnersChaseAndItsControlsComeWithIt) {
  GameObject* dragon = Car("Player", {0, 1, 0}, 600.0f);
  dragon->Rename("Dragon");
  auto* body = dragon->AddComponent<gameplay::DragonController>();
  GameObject* dragonControls = GameObject::Create("DragonControls");
  dragonControls->SetActive(false);
  body->Controls = dragonControls;
  body->RobotControls = robotControls;
  GameObject* dragonPivot = Child(dragon, "Pivot", {0, 2.5f, 0});
  dragon->SetActive(false);
  // Appended behind the car, which makes the dragon number 1.
  t->TransformedList.push_back({dragonControls, nullptr, dragon, dragonPivot->transform()});

  t->TransformRobot(1);
  FinishChange();
  ASSERT_TRUE(dragon->activeSelf());
  EXPECT_TRUE(dragonControls->activeSelf());
  EXPECT_FALSE(robotControls->activeSelf());
  EXPECT_EQ(cam->target.Get(), dragonPivot);
  EXPECT_EQ(robots->targets.back().Get(), dragon);
  EXPECT_EQ(police->targets.back().Get(), dragon);
  // Its damage keeps counting against the player: the dragon's death fails the game.
  auto* manager = GameObject::Create("GameManager")->AddComponent<gameplay::GameManager>();
  // The manager has to exist before the blow, since the failure is scheduled on it. IsInvoking is
  // read without running a frame, so it sees OnFail still pending.
  dragon->GetComponent<gameplay::DamageManager>()->ApplyDamage(1000);
  EXPECT_TRUE(body->dead);
  EXPECT_TRUE(manager->IsInvoking("OnFail"));
}

}  // namespace
