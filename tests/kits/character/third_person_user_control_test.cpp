// The player's inputs drive the character as a third-person game does: the stick moves it the way
// the camera looks, walking unless sprint is held; jump and crouch do what they say.
#include <gtest/gtest.h>

#include "engine/input/input.hpp"
#include "engine/render/camera.hpp"
#include "kits/character/third_person_character.hpp"
#include "kits/character/third_person_user_control.hpp"
#include "tests/kits/kits_fixture.hpp"

namespace {

using engine::Input;
using engine::Quaternion;
using engine::Vector3;

class UserControlTest : public kitstest::KitsTest {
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
    character = go->AddComponent<kits::ThirdPersonCharacter>();
    go->AddComponent<kits::ThirdPersonUserControl>();
    // The camera looks along +x.
    auto* eye = engine::GameObject::Create("Main Camera");
    eye->SetTag("MainCamera");
    eye->AddComponent<engine::Camera>();
    eye->transform()->SetPositionAndRotation({-5, 2, 0}, Quaternion::Euler(15, 90, 0));
    Seconds(0.5);
  }
  Vector3 At() const { return character->transform()->position(); }
  kits::ThirdPersonCharacter* character = nullptr;
};

TEST_F(UserControlTest, TheStickMovesItTheWayTheCameraLooksFasterWhenSprinting) {
  Input::SetAxis("Vertical", 1.0f);
  Seconds(2.0);
  const Vector3 walked = At();
  EXPECT_GT(walked.x, 2.0f) << "forward is the camera's forward";
  EXPECT_NEAR(walked.z, 0.0f, 0.3f);
  Input::PressButton("Sprint");
  Seconds(2.0);
  const float sprinted = At().x - walked.x;
  EXPECT_GT(sprinted, (walked.x) * 1.5f);
  // The stick to the right is the camera's right: -z when looking along +x.
  Input::ReleaseButton("Sprint");
  Input::SetAxis("Vertical", 0.0f);
  Input::SetAxis("Horizontal", 1.0f);
  const Vector3 before = At();
  Seconds(2.0);
  EXPECT_LT(At().z - before.z, -1.5f);
}

TEST_F(UserControlTest, JumpLeavesTheGroundAndCrouchHoldsItDown) {
  ASSERT_TRUE(character->isGrounded());
  Input::PressButton("Jump");
  Input::ReleaseButton("Jump");
  float highest = 0.0f;
  for (int i = 0; i < 30; ++i) {
    Frames(1);
    highest = std::max(highest, At().y);
  }
  EXPECT_GT(highest, 0.5f);
  Seconds(2.0);
  EXPECT_TRUE(character->isGrounded());
  Input::PressButton("Crouch");
  Seconds(0.2);
  EXPECT_TRUE(character->isCrouching());
  Input::ReleaseButton("Crouch");
  Seconds(0.2);
  EXPECT_FALSE(character->isCrouching());
}

}  // namespace
