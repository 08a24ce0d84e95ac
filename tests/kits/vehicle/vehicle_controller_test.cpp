// The car on its raycast wheels: it drives, shifts, steers, brakes and stops on the flat and on a
// slope, is set back on its wheels when it lies on its roof, and is put in play at a pose.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/data/templates.hpp"
#include "engine/input/input.hpp"
#include "kits/vehicle/vehicle_controller.hpp"
#include "tests/kits/kits_fixture.hpp"

namespace {

using engine::Quaternion;
using engine::Vector3;
using kits::VehicleController;

class VehicleTest : public kitstest::KitsTest {
 protected:
  static VehicleController* Car(Vector3 position, Quaternion rotation = Quaternion::identity()) {
    auto* go = engine::GameObject::Create("Car");
    go->transform()->SetPositionAndRotation(position, rotation);
    go->AddComponent<engine::BoxCollider>()->size = {1.8f, 0.5f, 4.2f};
    go->AddComponent<engine::Rigidbody>()->mass = 1200.0f;
    auto* car = go->AddComponent<VehicleController>();
    car->readInput = false;
    return car;
  }
  // Heading about the vertical, degrees from +z towards +x.
  static float Heading(const VehicleController& car) {
    Vector3 f = car.transform()->forward();
    return std::atan2(f.x, f.z) * 57.2957795f;
  }
};

TEST_F(VehicleTest, AcceleratesStraightShiftsUpThenBrakesToAStop) {
  Ground();
  auto* car = Car({0, 1.0f, 0});
  Seconds(1.0f);
  EXPECT_EQ(car->groundedWheels(), 4);
  EXPECT_NEAR(car->speed(), 0.0f, 0.05f);  // at rest on its springs

  car->Drive(1.0f, 0.0f, false);
  Seconds(6.0f);
  EXPECT_GT(car->speed(), 15.0f);
  EXPECT_GE(car->gear(), 2);
  // Straight ahead, give or take the wander of a real body on its springs.
  EXPECT_LT(std::fabs(car->transform()->position().x), 0.03f * car->transform()->position().z);
  EXPECT_NEAR(Heading(*car), 0.0f, 3.0f);

  car->Drive(-1.0f, 0.0f, false);
  const float from = car->transform()->position().z;
  int frames = 0;
  while (car->speed() > 1.0f && frames < 500) {
    Frames(1);
    ++frames;
  }
  EXPECT_LT(frames, 300);  // well under 5 s from over 15 m/s
  EXPECT_GT(car->transform()->position().z, from);
  car->Drive(0.0f, 0.0f, true);
  Seconds(2.0f);
  EXPECT_NEAR(car->speed(), 0.0f, 0.05f);
  EXPECT_EQ(car->groundedWheels(), 4);
}

TEST_F(VehicleTest, SteersTheWayItIsToldAndReversesWhenStopped) {
  Ground();
  auto* car = Car({0, 1.0f, 0});
  Seconds(0.5f);
  car->Drive(0.5f, 1.0f, false);
  Seconds(2.5f);
  EXPECT_GT(Heading(*car), 45.0f);
  EXPECT_LT(Heading(*car), 180.0f);
  EXPECT_GT(car->transform()->position().x, 1.0f);
  EXPECT_EQ(car->groundedWheels(), 4);

  auto* other = Car({20, 1.0f, 0});
  Seconds(0.5f);
  other->Drive(-1.0f, 0.0f, false);
  Seconds(3.0f);
  EXPECT_EQ(other->gear(), -1);
  EXPECT_LT(other->speed(), -3.0f);
  EXPECT_GE(other->speed(), -other->reverseSpeed - 0.5f);
}

TEST_F(VehicleTest, SteeringNarrowsWithSpeed) {
  Ground();
  auto* car = Car({0, 1.0f, 0});
  Seconds(0.5f);
  car->Drive(0.0f, 1.0f, false);
  Frames(2);
  const float standing = car->steerAngle();
  car->Drive(1.0f, 0.0f, false);
  Seconds(6.0f);
  car->Drive(0.0f, 1.0f, false);
  Frames(2);
  EXPECT_NEAR(standing, car->maxSteerAngle, 0.5f);
  EXPECT_LT(car->steerAngle(), standing * 0.6f);
}

TEST_F(VehicleTest, ClimbsASlopeAndTheBrakesHoldItThere) {
  // A 10 degree ramp rising towards +z.
  StaticBox("Ramp", {0, -0.5f, 0}, {400, 1, 400}, Quaternion::Euler(-10, 0, 0));
  auto* car = Car({0, 1.2f, 0}, Quaternion::Euler(-10, 0, 0));
  car->Drive(0.0f, 0.0f, true);
  Seconds(1.0f);
  ASSERT_EQ(car->groundedWheels(), 4);
  const float startHeight = car->transform()->position().y;

  car->Drive(1.0f, 0.0f, false);
  Seconds(4.0f);
  EXPECT_GT(car->transform()->position().y, startHeight + 1.5f);
  EXPECT_GT(car->speed(), 4.0f);

  car->Drive(-1.0f, 0.0f, true);
  while (car->speed() > 1.0f) Frames(1);
  car->Drive(0.0f, 0.0f, true);
  Seconds(1.0f);
  const Vector3 parked = car->transform()->position();
  Seconds(3.0f);
  EXPECT_LT((car->transform()->position() - parked).magnitude(), 0.1f);

  // Let go on the slope, it rolls back down.
  car->Drive(0.0f, 0.0f, false);
  Seconds(3.0f);
  EXPECT_LT(car->speed(), -0.5f);
}

TEST_F(VehicleTest, ACarOnItsRoofIsSetBackOnItsWheels) {
  Ground();
  auto* car = Car({5, 1.0f, 5}, Quaternion::Euler(0, 90, 180));
  Seconds(1.0f);
  ASSERT_TRUE(car->upsideDown());
  EXPECT_EQ(car->groundedWheels(), 0);
  Seconds(car->flipResetDelay + 2.0f);
  EXPECT_FALSE(car->upsideDown());
  EXPECT_GT(Vector3::Dot(car->transform()->up(), Vector3::up()), 0.98f);
  EXPECT_EQ(car->groundedWheels(), 4);
  EXPECT_NEAR(std::fabs(Heading(*car)), 90.0f, 5.0f);
}

TEST_F(VehicleTest, ActivatedAtAPoseItStandsThereAndShowsItsControls) {
  Ground();
  auto* car = Car({0, 1.0f, 0});
  auto* buttons = engine::GameObject::Create("CarControls");
  car->controls = engine::Ref<engine::GameObject>(buttons);
  car->gameObject()->SetActive(false);
  EXPECT_FALSE(buttons->activeSelf());
  Seconds(0.5f);

  car->ActivateAt({30, 1.0f, -10}, Quaternion::Euler(0, 45, 0));
  EXPECT_TRUE(buttons->activeSelf());
  Seconds(1.0f);
  EXPECT_NEAR(car->transform()->position().x, 30.0f, 0.1f);
  EXPECT_NEAR(car->transform()->position().z, -10.0f, 0.1f);
  EXPECT_NEAR(Heading(*car), 45.0f, 1.0f);
  EXPECT_EQ(car->groundedWheels(), 4);
}

TEST_F(VehicleTest, OnScreenPedalsAndTheNamedAxesDriveIt) {
  Ground();
  auto* car = Car({0, 1.0f, 0});
  car->readInput = true;
  Seconds(0.5f);
  engine::Input::PressButton("Gas");
  engine::Input::SetAxis("Horizontal", -1.0f);
  Seconds(3.0f);
  EXPECT_GT(car->speed(), 3.0f);
  EXPECT_LT(Heading(*car), -20.0f);
}

}  // namespace

namespace {

TEST_F(VehicleTest, TheCarTemplateIsPutInPlayAtAPoseAndDrives) {
  engine::Templates::SetFolder(std::string(ROBOCITY_SOURCE_DIR) + "/assets/templates");
  Ground();
  auto* go = engine::Templates::Instantiate("KitCar");
  ASSERT_NE(go, nullptr);
  go->SetActive(false);
  auto* car = go->GetComponent<VehicleController>();
  ASSERT_NE(car, nullptr);
  car->readInput = false;
  car->ActivateAt({-40, 1.0f, 12}, Quaternion::Euler(0, -90, 0));
  Seconds(1.0f);
  EXPECT_EQ(car->groundedWheels(), 4);
  car->Drive(1.0f, 0.0f, false);
  Seconds(2.0f);
  EXPECT_LT(car->transform()->position().x, -43.0f);
  EXPECT_NEAR(car->transform()->position().z, 12.0f, 0.5f);
}

TEST_F(VehicleTest, WheelModelsSitOnTheSuspensionTurnWithTheSteeringAndRoll) {
  Ground();
  auto* car = Car({0, 1.0f, 0});
  for (const char* name : {"FL", "FR", "RL", "RR"}) {
    auto* wheel = engine::GameObject::Create(name);
    wheel->transform()->SetParent(car->transform(), false);
    wheel->transform()->SetLocalRotation(Quaternion::Euler(0, 0, 90));  // a cylinder on its side
    car->wheelModels.emplace_back(wheel);
  }
  Seconds(1.0f);
  const engine::Transform* frontLeft = car->wheelModels[0]->transform();
  const engine::Transform* rearRight = car->wheelModels[3]->transform();
  // Resting on the ground: each wheel's centre a wheel radius above it.
  EXPECT_NEAR(frontLeft->position().y, car->wheelRadius, 0.05f);
  EXPECT_NEAR(rearRight->position().y, car->wheelRadius, 0.05f);
  EXPECT_LT(frontLeft->localPosition().x, 0.0f);
  EXPECT_GT(frontLeft->localPosition().z, 0.0f);
  EXPECT_GT(rearRight->localPosition().x, 0.0f);
  EXPECT_LT(rearRight->localPosition().z, 0.0f);

  car->Drive(0.3f, 1.0f, false);
  Seconds(0.5f);
  // The front wheel's axle turns with the steering; the rear one's stays across the car.
  auto yaw = [&](const engine::Transform* wheel) {
    const Vector3 axle = Quaternion::Inverse(car->transform()->rotation()) * wheel->up();
    // The axle is a line: either end of it will do.
    float degrees = std::atan2(-axle.z, axle.x) * 57.2957795f;
    if (degrees > 90.0f) degrees -= 180.0f;
    if (degrees < -90.0f) degrees += 180.0f;
    return degrees;
  };
  EXPECT_NEAR(std::fabs(yaw(frontLeft)), std::fabs(car->steerAngle()), 2.0f);
  EXPECT_GT(std::fabs(car->steerAngle()), 10.0f);
  EXPECT_NEAR(yaw(rearRight), 0.0f, 1.0f);
  // Rolling: the wheel's turn about its axle changes as the car moves.
  const Quaternion before = rearRight->localRotation();
  Frames(5);
  EXPECT_GT(Quaternion::Angle(before, rearRight->localRotation()), 1.0f);
}

}  // namespace
