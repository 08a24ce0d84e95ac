// The robot under its controls: free running turns the body toward the camera-relative stick,
// sprint runs straight along the camera at full speed in any mode, a chosen weapon puts the body
// in combat facing the camera, putting it away hides every weapon and clears the hand targets,
// and the on-screen buttons follow the robot's state (no transform button in the air or during a
// kick, no pick button without a car in reach or with a weapon out).
#include <gtest/gtest.h>

#include <cmath>

#include "tests/gameplay/player/player_fixture.hpp"

namespace {

using engine::GameObject;
using engine::Input;
using engine::Vector3;
using gameplay::CharaterModes;

class RobotControlsTest : public playertest::PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    parts = Robot();
    for (const char* name : {"TransformBtn", "KickBtn", "JumpBtn", "CarPickBtn", "CarThrowBtn",
                             "Gunbtn", "MoveJoystick", "AimJoystick"}) {
      buttons.push_back(GameObject::Create(name));
    }
    auto& b = *parts.buttons;
    b.TransformBtn = buttons[0];
    b.KickBtn = buttons[1];
    b.JumpBtn = buttons[2];
    b.CarPickBtn = buttons[3];
    b.CarThrowBtn = buttons[4];
    b.Gunbtn = buttons[5];
    b.MoveJoystick = buttons[6];
    b.AimJoystick = buttons[7];
    buttons[4]->SetActive(false);
    Seconds(0.3);
  }
  [[nodiscard]] float Heading() const {
    Vector3 f = parts.robot->transform()->forward();
    return std::atan2(f.x, f.z) * 57.2957795f;
  }
  [[nodiscard]] Vector3 Position() const { return parts.robot->transform()->position(); }

  playertest::RobotParts parts;
  std::vector<GameObject*> buttons;
};

TEST_F(RobotControlsTest, FreeRunningTurnsTowardTheStickRelativeToTheCamera) {
  // The camera looks along +x: "Vertical" runs along +x.
  camera->transform()->SetEulerAngles({10, 90, 0});
  Input::SetAxis("Vertical", 1.0f);
  Seconds(1.5);
  EXPECT_EQ(parts.character->CharacterMode, CharaterModes::Adventure);
  EXPECT_NEAR(Heading(), 90.0f, 3.0f);
  EXPECT_GT(Position().x, 2.0f);
  EXPECT_NEAR(parts.animator->GetInteger("CharacterMode"), 0, 0);
  EXPECT_GT(parts.animator->GetFloat("Forward"), 0.5f);
}

TEST_F(RobotControlsTest, SprintRunsStraightAlongTheCameraEvenArmedWithTheStickCentred) {
  parts.input->Arm(1);
  Seconds(0.2);
  EXPECT_EQ(parts.character->CharacterMode, CharaterModes::Combat);
  Input::PressButton("Sprint");
  Seconds(1.5);
  EXPECT_EQ(parts.character->CharacterMode, CharaterModes::Adventure);
  // Full speed along the camera's flat forward (+z here), not the 0.75 of the stick.
  EXPECT_GT(Position().z, 0.9f * parts.character->walkSpeed * 1.2f);
  EXPECT_NEAR(Position().x, 0.0f, 0.1f);
  Input::ReleaseButton("Sprint");
  Seconds(0.1);
  EXPECT_EQ(parts.character->CharacterMode, CharaterModes::Combat);
}

TEST_F(RobotControlsTest, ArmedTheBodyFacesTheCameraAndStrafes) {
  parts.input->Arm(1);
  camera->transform()->SetEulerAngles({10, -60, 0});
  Input::SetAxis("Horizontal", 1.0f);
  Seconds(1.5);
  EXPECT_NEAR(Heading(), -60.0f, 3.0f);
  EXPECT_EQ(parts.character->armed, 1);
  EXPECT_EQ(parts.animator->GetInteger("CharacterMode"), 1);
  EXPECT_EQ(parts.animator->GetInteger("Armed"), 1);
  EXPECT_GT(parts.animator->GetFloat("Horizontal Input"), 0.3f);
  // Sideways to the robot's right: along (cos -60, 0, -sin -60) turned from +x.
  const Vector3 right = parts.robot->transform()->right();
  EXPECT_GT(Vector3::Dot(Position(), right), 1.0f);
  EXPECT_TRUE(parts.gun->activeSelf());
  EXPECT_EQ(parts.character->Gun.Get(), parts.gun->transform());
}

TEST_F(RobotControlsTest, PuttingTheWeaponAwayHidesItAndClearsTheHandTargets) {
  GameObject* left = Child(parts.robot, "LeftGrip", {0.2f, 1.3f, 0.6f});
  parts.weapons->LeftIks = {left->transform()};
  parts.input->Arm(1);
  Seconds(0.1);
  ASSERT_EQ(parts.character->LeftHandIK.Get(), left->transform());
  parts.input->Arm(0);
  Seconds(0.1);
  EXPECT_FALSE(parts.weapons->enabled());
  EXPECT_FALSE(parts.gun->activeSelf());
  EXPECT_EQ(parts.character->LeftHandIK.Get(), nullptr);
  EXPECT_EQ(parts.character->Gun.Get(), nullptr);
  EXPECT_EQ(parts.character->armed, 0);
}

TEST_F(RobotControlsTest, TheTransformButtonWaitsForTheGroundAndTheEndOfAKick) {
  EXPECT_TRUE(buttons[0]->activeSelf());
  Input::PressButton("Jump");
  Frames(1);
  Input::ReleaseButton("Jump");
  Seconds(0.2);
  EXPECT_FALSE(parts.character->isGrounded());
  EXPECT_FALSE(buttons[0]->activeSelf());
  Seconds(1.5);
  EXPECT_TRUE(parts.character->isGrounded());
  EXPECT_TRUE(buttons[0]->activeSelf());

  Input::PressButton("kick");
  Frames(1);
  Input::ReleaseButton("kick");
  Seconds(0.2);
  EXPECT_EQ(parts.animator->GetCurrentAnimatorStateInfo(0).name, "KB_p_MidKickFront_R");
  EXPECT_FALSE(buttons[0]->activeSelf());
  Seconds(1.0);
  EXPECT_TRUE(buttons[0]->activeSelf());
}

TEST_F(RobotControlsTest, ThePickButtonShowsOverACarOnlyWhileUnarmed) {
  Seconds(0.1);
  EXPECT_FALSE(buttons[3]->activeSelf());  // nothing on the car layer below the probe
  GameObject* car = Car("TrafficCar", {0, 0, 2.5f});
  car->GetComponent<engine::Rigidbody>()->isKinematic = true;
  Seconds(0.1);
  EXPECT_TRUE(buttons[3]->activeSelf());
  parts.input->Arm(1);
  buttons[3]->SetActive(false);
  Seconds(0.2);
  EXPECT_FALSE(buttons[3]->activeSelf());
}

TEST_F(RobotControlsTest, WhileACarIsPickedUpOnlyTheThrowButtonComes) {
  GameObject* car = Car("TrafficCar", {0, 0, 2.0f});
  car->GetComponent<engine::Rigidbody>()->isKinematic = true;
  Seconds(0.1);
  parts.character->PickTheCar();
  Seconds(0.3);
  EXPECT_EQ(parts.animator->GetCurrentAnimatorStateInfo(0).name, "CarPickUp");
  for (int i : {0, 1, 2, 3, 6, 7}) EXPECT_FALSE(buttons[i]->activeSelf()) << buttons[i]->name();
  EXPECT_TRUE(parts.buttons->pickkick);
  Seconds(1.2);  // past 90 % of the pick-up
  EXPECT_TRUE(buttons[4]->activeSelf());
  EXPECT_FALSE(buttons[1]->activeSelf());  // no kicking with a car in the hands
  EXPECT_FALSE(parts.buttons->EnableCarCheck);
  parts.character->ThrowTheCar();
  Seconds(1.1);
  EXPECT_FALSE(buttons[4]->activeSelf());
  EXPECT_FALSE(parts.buttons->pickkick);
  EXPECT_TRUE(parts.buttons->EnableCarCheck);
  EXPECT_TRUE(buttons[1]->activeSelf());
}

TEST_F(RobotControlsTest, DeathEndsTheInputAndFailsTheGameFiveSecondsLater) {
  auto* manager = GameObject::Create("GameManager")->AddComponent<gameplay::GameManager>();
  parts.character->die();
  EXPECT_TRUE(parts.character->dead);
  EXPECT_TRUE(manager->IsInvoking("OnFail"));
  EXPECT_FALSE(parts.weapons->enabled());
  EXPECT_FALSE(parts.buttons->enabled());
  Frames(2);
  EXPECT_EQ(parts.robot->GetComponent<gameplay::MyThirdPersonCharacter>(), nullptr);
  EXPECT_EQ(parts.robot->GetComponent<gameplay::MyThirdPersonUserControl>(), nullptr);
  EXPECT_EQ(parts.animator->GetCurrentAnimatorStateInfo(0).name, "Die");
}

}  // namespace
