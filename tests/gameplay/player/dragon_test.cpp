// The dragon: it walks and stands still to breathe fire, takes off with a jump and flies 1.2 s
// later with gravity off, climbs and dives on its buttons, drops out of flight with another jump,
// lands (and is no longer flying once it stands), keeps its control layer on, and dies as the
// player's body: no more input, and the game fails 5 s later.
#include <gtest/gtest.h>

#include "gameplay/player/dragon_controller.hpp"
#include "gameplay/player/dragon_user_input.hpp"
#include "tests/gameplay/player/player_fixture.hpp"

namespace {

using engine::GameObject;
using engine::Input;
using engine::Vector3;
using gameplay::DragonController;

std::shared_ptr<const engine::AnimatorController> DragonAnimator() {
  static auto controller = engine::AnimatorController::FromJson(nlohmann::json::parse(R"({
    "parameters": [{"name": "Fire", "type": "Bool"}, {"name": "OnGround", "type": "Bool", "bool": true},
                   {"name": "Dead", "type": "Trigger"}],
    "layers": [{"states": [
      {"name": "GroundMovment", "loop": true, "transitions": [
        {"to": "Airborn Movment", "duration": 0, "conditions": [{"parameter": "OnGround", "mode": "IfNot"}]},
        {"to": "breath fire", "duration": 0, "conditions": [{"parameter": "Fire"}]}]},
      {"name": "breath fire", "length": 1.0, "transitions": [
        {"to": "GroundMovment", "duration": 0, "conditions": [{"parameter": "Fire", "mode": "IfNot"}]},
        {"to": "GroundMovment", "duration": 0, "hasExitTime": true, "exitTime": 1}]},
      {"name": "Airborn Movment", "loop": true, "transitions": [
        {"to": "GroundMovment", "duration": 0, "conditions": [{"parameter": "OnGround"}]},
        {"to": "fly breath fire", "duration": 0, "conditions": [{"parameter": "Fire"}]}]},
      {"name": "fly breath fire", "length": 1.0, "transitions": [
        {"to": "Airborn Movment", "duration": 0, "hasExitTime": true, "exitTime": 1}]},
      {"name": "Die", "length": 1.0}],
     "anyStateTransitions": [{"to": "Die", "duration": 0, "conditions": [{"parameter": "Dead"}]}]}]})"),
                                                                "dragon controller");
  return controller;
}

class DragonTest : public playertest::PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    auto* flow = GameObject::Create("GameManager");
    manager = flow->AddComponent<gameplay::GameManager>();
    robotControls = GameObject::Create("RobotControls");
    controls = GameObject::Create("DragonControls");
    controls->SetActive(false);

    body = GameObject::Create("Dragon");
    body->SetTag("Player");
    body->SetLayer(kPlayerLayer);
    body->transform()->SetPosition({0, 0.05f, 0});
    auto* box = body->AddComponent<engine::BoxCollider>();
    box->size = {2, 2, 4};
    box->center = {0, 1, 0};
    rb = body->AddComponent<engine::Rigidbody>();
    rb->mass = 500.0f;
    body->AddComponent<engine::Animator>()->SetController(DragonAnimator());
    dragon = body->AddComponent<DragonController>();
    dragon->GroundLayer.value = 1u;
    dragon->MaxSpeed = 10.0f;
    // As the game's dragon: a take-off high enough to be well in the air when flight starts.
    dragon->m_JumpPower = 14.0f;
    dragon->Controls = controls;
    dragon->RobotControls = robotControls;
    fire = Child(body, "FireBreath", {0, 2, 2.5f});
    fire->SetActive(false);
    dragon->fireFx = fire;
    body->AddComponent<gameplay::DragonUserInput>();
    body->AddComponent<gameplay::DamageManager>();
    Seconds(0.5);
    // Through the game's frozen start panel, as a player does.
    for (int i = 0; i < 100 && engine::Time::timeScale() > 0.0f; ++i) Frames(1);
    manager->StartGame();
  }
  static void Tap(const char* button) {
    Input::PressButton(button);
    Frames(1);
    Input::ReleaseButton(button);
    Frames(3);  // at least one physics step reads it
  }
  [[nodiscard]] float Height() const { return body->transform()->position().y; }

  gameplay::GameManager* manager = nullptr;
  GameObject* robotControls = nullptr;
  GameObject* controls = nullptr;
  GameObject* body = nullptr;
  GameObject* fire = nullptr;
  engine::Rigidbody* rb = nullptr;
  DragonController* dragon = nullptr;
};

TEST_F(DragonTest, ItsControlLayerIsOnAndTheRobotsOffWhileThegameRuns) {
  EXPECT_TRUE(controls->activeSelf());
  EXPECT_FALSE(robotControls->activeSelf());
  controls->SetActive(false);
  engine::Time::SetTimeScale(0.0f);
  Frames(3);
  EXPECT_FALSE(controls->activeSelf());
  engine::Time::SetTimeScale(1.0f);
  Frames(1);
  EXPECT_TRUE(controls->activeSelf());
}

TEST_F(DragonTest, WalksAndStandsStillToBreatheFire) {
  Input::SetAxis("Vertical", 1.0f);
  Seconds(1.0);
  EXPECT_TRUE(dragon->m_IsGrounded);
  const float walked = body->transform()->position().z;
  EXPECT_GT(walked, 2.0f);

  Input::PressButton("Fire");
  Seconds(0.5);
  EXPECT_EQ(body->GetComponent<engine::Animator>()->GetCurrentAnimatorStateInfo(0).name,
            "breath fire");
  EXPECT_TRUE(fire->activeSelf());
  const float standing = body->transform()->position().z;
  Seconds(0.3);
  EXPECT_NEAR(body->transform()->position().z, standing, 0.1f);
  Seconds(0.3);  // past 90 % of the breath the flame is out
  EXPECT_FALSE(fire->activeSelf());
  Input::ReleaseButton("Fire");
}

TEST_F(DragonTest, TakesOffFliesClimbsDivesAndLands) {
  Tap("Jump");
  EXPECT_FALSE(dragon->inAir);
  EXPECT_TRUE(dragon->IsInvoking("ForceFly"));
  Seconds(1.25);
  ASSERT_TRUE(dragon->inAir);
  EXPECT_FALSE(rb->useGravity);
  const float cruising = Height();
  EXPECT_GT(cruising, 1.0f);

  // Level flight holds its height; "Up" climbs and "Down" dives.
  Input::SetAxis("Vertical", 1.0f);
  Seconds(1.0);
  EXPECT_NEAR(Height(), cruising, 0.05f);
  EXPECT_GT(body->transform()->position().z, 4.5f);  // half speed off the stick
  Input::PressButton("Up");
  Seconds(1.0);
  Input::ReleaseButton("Up");
  Seconds(0.1);
  const float high = Height();
  EXPECT_GT(high, cruising + 2.0f);
  Seconds(0.5);
  EXPECT_NEAR(Height(), high, 0.05f);
  Input::PressButton("Down");
  Seconds(1.0);
  Input::ReleaseButton("Down");
  EXPECT_LT(Height(), high - 2.0f);

  // Out of flight with a jump: it falls, lands and stands as a walking body again.
  Input::SetAxis("Vertical", 0.0f);
  Tap("Jump");
  EXPECT_FALSE(dragon->inAir);
  EXPECT_TRUE(rb->useGravity);
  EXPECT_TRUE(log->Contains("airTrue"));
  Seconds(3.0);
  EXPECT_TRUE(dragon->m_IsGrounded);
  EXPECT_NEAR(Height(), 0.0f, 0.05f);
}

TEST_F(DragonTest, DivingToTheGroundEndsTheFlight) {
  Tap("Jump");
  Seconds(1.25);
  ASSERT_TRUE(dragon->inAir);
  Input::PressButton("Down");
  Seconds(2.0);
  Input::ReleaseButton("Down");
  EXPECT_TRUE(dragon->m_IsGrounded);
  EXPECT_FALSE(dragon->inAir);
  EXPECT_TRUE(rb->useGravity);
  // A walk off the dragon's perch afterwards falls as a walking body does.
  body->transform()->SetPosition({0, 6, 0});
  Seconds(2.0);
  EXPECT_NEAR(Height(), 0.0f, 0.05f);
}

TEST_F(DragonTest, DiesAsThePlayersBody) {
  Input::PressButton("Fire");
  Seconds(0.4);
  ASSERT_TRUE(fire->activeSelf());
  dragon->Die();
  EXPECT_FALSE(fire->activeSelf());
  EXPECT_FALSE(controls->activeSelf());
  EXPECT_TRUE(rb->useGravity);
  EXPECT_TRUE(manager->IsInvoking("OnFail"));
  Frames(2);
  EXPECT_EQ(body->GetComponent<DragonController>(), nullptr);
  EXPECT_EQ(body->GetComponent<gameplay::DragonUserInput>(), nullptr);
  EXPECT_EQ(body->GetComponent<engine::Animator>()->GetCurrentAnimatorStateInfo(0).name, "Die");
  EXPECT_FALSE(controls->activeSelf()) << "the dead dragon's controls stay hidden";
  Input::ReleaseButton("Fire");
}

}  // namespace
