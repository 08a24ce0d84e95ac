// The player's robot as the game places it, from its template with the model and the animator:
// it stands on the ground, and with the gun out and the camera on a target it shoots it.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/data/templates.hpp"
#include "kits/camera/free_look_camera.hpp"
#include "kits/weapons/weapon_launcher.hpp"
#include "tests/gameplay/player/player_fixture.hpp"

namespace {

namespace fs = std::filesystem;
using engine::GameObject;
using engine::Vector3;

const fs::path kAssets = fs::path(ROBOCITY_SOURCE_DIR) / "assets";

class PlayerTemplatesTest : public playertest::PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    engine::Templates::SetFolder((kAssets / "templates").string());
  }
};

TEST_F(PlayerTemplatesTest, TheRobotStandsAndShootsWhatTheCameraPointsAt) {
  GameObject* robot =
      engine::Templates::Instantiate("PlayerRobot", {0, 0.05f, 0}, engine::Quaternion::identity());
  ASSERT_NE(robot, nullptr);
  // What the gameplay scene adds to the placed template: the body's code and its controls.
  const std::string hand = "Model/Hips/Spine/RightUpperArm/RightLowerArm/RightHand";
  auto* character = robot->AddComponent<gameplay::MyThirdPersonCharacter>();
  character->GroundLayer.value = 1u;
  character->Camera_ = camera->transform();
  auto* weapons = robot->AddComponent<gameplay::WeaponController>();
  weapons->WeaponLists = {robot->transform()->Find(hand + "/Gun")->gameObject()};
  weapons->Launchers = {
      robot->transform()->Find("GunLauncher")->GetComponent<kits::WeaponLauncher>()};
  robot->AddComponent<gameplay::MyThirdPersonUserControl>()->WC = weapons;
  auto* rig = GameObject::Create("Rig")->AddComponent<kits::FreeLookCamera>();
  rig->cam = camera;
  rig->target = robot;
  rig->pivotOffset = {0, 3, 0};
  robot->transform()->SetEulerAngles({0, -30, 0});  // armed, it turns to the camera's heading
  // The robot aims at its feet + 100 x the camera's forward: with a level camera a car 50 m ahead
  // is in the line of fire from the gun.
  GameObject* target = Car("TrafficCar", {0, 0, 50});
  target->GetComponent<engine::Rigidbody>()->isKinematic = true;
  auto* health = target->GetComponent<gameplay::DamageManager>();
  health->HP = health->hp = 1000;
  Seconds(0.5);
  EXPECT_TRUE(character->isGrounded());

  robot->GetComponent<gameplay::MyThirdPersonUserControl>()->Arm(1);
  rig->Orbit(0, -15);  // level
  Seconds(1.0);
  engine::Input::PressButton("GroundPunch");
  Seconds(1.5);
  engine::Input::ReleaseButton("GroundPunch");
  Seconds(1.0);  // the last shots reach it
  const int shots =
      robot->transform()->Find("GunLauncher")->GetComponent<kits::WeaponLauncher>()->shotsFired();
  EXPECT_GE(shots, 4);
  EXPECT_GE((1000 - health->hp) / 25, shots - 1) << shots << " shots";
  EXPECT_NEAR(engine::Mathf::DeltaAngle(robot->transform()->eulerAngles().y, 0.0f), 0.0f, 2.0f);
}

}  // namespace
