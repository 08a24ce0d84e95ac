// The capsule character walks, turns towards where it is sent, jumps onto a kerb, and crouches
// (staying down under a low ceiling).
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/registry.hpp"
#include "kits/character/third_person_character.hpp"
#include "tests/kits/kits_fixture.hpp"

namespace {

using engine::Vector3;
using kits::ThirdPersonCharacter;

// Hands the character its input once per physics step, as a control-reading component does.
class Driver : public engine::Behaviour {
 public:
  void FixedUpdate() override {
    character->Move(move, crouch, jump);
    jump = false;
  }
  ThirdPersonCharacter* character = nullptr;
  Vector3 move;
  bool crouch = false;
  bool jump = false;
};

ROBOCITY_REGISTER(Driver, t) {}

class CharacterTest : public kitstest::KitsTest {
 protected:
  void SetUp() override {
    KitsTest::SetUp();
    Ground();
    auto* go = engine::GameObject::Create("Robot");
    go->transform()->SetPosition({0, 0.05f, 0});
    auto* capsule = go->AddComponent<engine::CapsuleCollider>();
    capsule->radius = 0.3f;
    capsule->height = 1.8f;
    capsule->center = {0, 0.9f, 0};
    go->AddComponent<engine::Rigidbody>()->mass = 80.0f;
    character = go->AddComponent<ThirdPersonCharacter>();
    driver = go->AddComponent<Driver>();
    driver->character = character;
    Seconds(0.5);
  }
  [[nodiscard]] float Heading() const {
    Vector3 f = character->transform()->forward();
    return std::atan2(f.x, f.z) * 57.2957795f;
  }
  [[nodiscard]] Vector3 Position() const { return character->transform()->position(); }
  ThirdPersonCharacter* character = nullptr;
  Driver* driver = nullptr;
};

TEST_F(CharacterTest, StandsOnTheGroundWithTheStandardDefaults) {
  EXPECT_TRUE(character->isGrounded());
  EXPECT_NEAR(Position().y, 0.0f, 0.03f);
  EXPECT_EQ(character->m_MovingTurnSpeed, 360.0f);
  EXPECT_EQ(character->m_StationaryTurnSpeed, 180.0f);
  EXPECT_EQ(character->m_JumpPower, 12.0f);
  EXPECT_EQ(character->m_GravityMultiplier, 2.0f);
  EXPECT_EQ(character->m_RunCycleLegOffset, 0.2f);
  EXPECT_EQ(character->m_GroundCheckDistance, 0.1f);
}

TEST_F(CharacterTest, WalksAlongItsHeading) {
  driver->move = {0, 0, 1};
  Seconds(2.0);
  // Ground friction takes a little of each step's speed.
  EXPECT_GT(Position().z, 0.75f * 2.0f * character->walkSpeed);
  EXPECT_LT(Position().z, 2.0f * character->walkSpeed + 0.1f);
  EXPECT_NEAR(Position().x, 0.0f, 0.05f);
  EXPECT_TRUE(character->isGrounded());
  driver->move = {};
  Seconds(0.5);
  const float stopped = Position().z;
  Seconds(0.5);
  EXPECT_NEAR(Position().z, stopped, 0.02f);
}

TEST_F(CharacterTest, TurnsTowardsWhereItIsSentAtTheStandingRate) {
  driver->move = {-1, 0, 0};  // straight to its left: standing turn, 180 degrees a second
  Seconds(0.25);
  // 180 degrees a second at first, quicker as it comes round to face the way.
  EXPECT_LT(Heading(), -45.0f);
  EXPECT_GT(Heading(), -85.0f);
  Seconds(1.0);
  EXPECT_NEAR(Heading(), -90.0f, 2.0f);  // and no further
  EXPECT_LT(Position().x, -1.0f);        // walking that way once it faces it
}

TEST_F(CharacterTest, JumpsOntoAKerbItCouldNotWalkOnto) {
  // A kerb 0.3 m high from z = 1.5 on.
  StaticBox("Kerb", {0, 0.15f, 11.5f}, {10, 0.3f, 20});
  driver->move = {0, 0, 1};
  Seconds(1.5);
  EXPECT_LT(Position().z, 1.5f);  // walked up against it, not onto it
  EXPECT_LT(Position().y, 0.1f);

  driver->jump = true;
  Seconds(0.2);
  EXPECT_FALSE(character->isGrounded());
  EXPECT_GT(Position().y, 1.0f);
  Seconds(2.0);
  EXPECT_TRUE(character->isGrounded());
  EXPECT_NEAR(Position().y, 0.3f, 0.05f);
  EXPECT_GT(Position().z, 2.0f);
}

TEST_F(CharacterTest, CrouchesAndStaysDownUnderALowCeiling) {
  auto* capsule = character->gameObject()->GetComponent<engine::CapsuleCollider>();
  // A ceiling 1.2 m up, starting 1 m ahead.
  StaticBox("Ceiling", {0, 1.45f, 4}, {4, 0.5f, 6});
  driver->crouch = true;
  Seconds(0.2);
  EXPECT_TRUE(character->isCrouching());
  EXPECT_NEAR(capsule->height, 0.9f, 1e-4f);

  driver->move = {0, 0, 1};
  Seconds(0.6);
  driver->move = {};
  Seconds(0.2);
  ASSERT_GT(Position().z, 1.5f);  // under the ceiling
  driver->crouch = false;
  Seconds(0.5);
  EXPECT_TRUE(character->isCrouching());
  EXPECT_NEAR(capsule->height, 0.9f, 1e-4f);

  driver->move = {0, 0, -1};  // back out from under it (turning round first)
  Seconds(2.5);
  driver->move = {};
  Seconds(0.2);
  EXPECT_LT(Position().z, 0.5f);
  EXPECT_FALSE(character->isCrouching());
  EXPECT_NEAR(capsule->height, 1.8f, 1e-4f);
}

TEST_F(CharacterTest, CannotJumpWhileCrouchingOrInTheAir) {
  driver->crouch = true;
  driver->jump = true;
  Seconds(0.3);
  EXPECT_TRUE(character->isGrounded());
  EXPECT_LT(Position().y, 0.05f);
}

}  // namespace
