// The robot's body as a weapon: a kick sends a traffic car or a police car flying and damages it,
// once per kick, and the people about run from it; a policeman takes the damage without the push;
// a thrown car damages what it strikes; the hand lifts a
// traffic car's loose body (the driving car goes), carries it above the robot and throws it forward
// at the throw animation's fifth, after which the robot holds nothing.
#include <gtest/gtest.h>

#include "kits/pedestrians/commotion.hpp"
#include "kits/traffic/ts_simple_car.hpp"
#include "tests/gameplay/player/player_fixture.hpp"

namespace {

using engine::GameObject;
using engine::Vector3;

class MeleeTest : public playertest::PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    parts = Robot();
    Seconds(0.3);
  }
  // The "kick" button pressed for one frame, as the on-screen button does.
  void Kick() {
    engine::Input::PressButton("kick");
    Frames(1);
    engine::Input::ReleaseButton("kick");
  }
  // A driving traffic car in front of the robot, with its loose replacement body as a template.
  static GameObject* TrafficCarWithLooseBody(Vector3 at) {
    GameObject* loose = Car("TrafficCar", {0, -50, 0}, 1200.0f);
    loose->GetComponent<engine::Rigidbody>()->isKinematic = true;
    loose->Rename("TrafficCarDead");
    GameObject* car = Car("TrafficCar", at, 1200.0f);
    car->GetComponent<engine::Rigidbody>()->isKinematic = true;
    car->AddComponent<kits::TSSimpleCar>()->DeadIts = loose;
    return car;
  }
  playertest::RobotParts parts;
};

struct KickRow {
  const char* name;
  const char* tag;
  bool kinematic;  // the target's body starts kinematic (a police car on its route)
  bool pushed;     // the kick moves it
  bool damaged;    // the kick costs it 50 health and closes the volume
};

class KickTest : public MeleeTest, public ::testing::WithParamInterface<KickRow> {};

TEST_P(KickTest, KickMeetsWhatStandsInFront) {
  const KickRow& row = GetParam();
  GameObject* target = Car(row.tag, {0, 0.0f, 2.6f});
  auto* body = target->GetComponent<engine::Rigidbody>();
  body->isKinematic = row.kinematic;
  auto* health = target->GetComponent<gameplay::DamageManager>();
  Seconds(0.2);
  const Vector3 before = target->transform()->position();

  Kick();
  // The kick button opens the foot volume at the robot's next step.
  Seconds(0.1);
  EXPECT_EQ(health->hp, row.damaged ? 50 : 100);
  EXPECT_EQ(parts.kickVolume->enabled(), !row.damaged);
  if (row.pushed) {
    EXPECT_FALSE(body->isKinematic);
    Seconds(0.2);
    EXPECT_GT(target->transform()->position().z, before.z + 0.5f);
    EXPECT_GT(target->transform()->position().y, before.y);
    // People about run from it.
    EXPECT_NE(kits::Commotion::Near(before + Vector3{5, 0, 0}), nullptr);
  } else {
    EXPECT_NEAR((target->transform()->position() - before).magnitude(), 0.0f, 0.05f);
  }
}

INSTANTIATE_TEST_SUITE_P(Targets, KickTest,
                         ::testing::Values(KickRow{"TrafficCar", "TrafficCar", false, true, true},
                                           KickRow{"PoliceCar", "PoliceCar", true, true, true},
                                           KickRow{"PoliceMan", "PoliceMan", true, false, true},
                                           KickRow{"Pedestrian", "Untagged", true, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MeleeTest, OneKickHitsOneCarAndTheVolumeClosesHalfWayThroughTheKick) {
  GameObject* first = Car("TrafficCar", {-1.2f, 0, 2.6f});
  GameObject* second = Car("TrafficCar", {1.2f, 0, 2.6f});
  Kick();
  Seconds(0.2);
  const int hit = (first->GetComponent<gameplay::DamageManager>()->hp < 100) +
                  (second->GetComponent<gameplay::DamageManager>()->hp < 100);
  EXPECT_EQ(hit, 1);

  // Nothing in reach: the volume stays open until the kick animation passes 48 %.
  first->SetActive(false);
  second->SetActive(false);
  Seconds(1.0);
  Kick();
  Seconds(0.1);
  EXPECT_TRUE(parts.kickVolume->enabled());
  EXPECT_EQ(parts.animator->GetCurrentAnimatorStateInfo(0).name, "KB_p_MidKickFront_R");
  Seconds(0.4);
  EXPECT_FALSE(parts.kickVolume->enabled());
}

TEST_F(MeleeTest, KicksThatWreckAPoliceCarCountForAPoliceLevelInFreeMode) {
  GlobalScripts::state.CurrLevelIndex = 5;
  GameObject* police = Car("PoliceCar", {0, 0, 2.6f});
  police->GetComponent<engine::Rigidbody>()->isKinematic = true;
  Kick();
  Seconds(0.2);
  EXPECT_EQ(GlobalScripts::state.enemycount, 0);
  // Back in front of the robot for the second kick.
  police->GetComponent<engine::Rigidbody>()->isKinematic = true;
  police->transform()->SetPosition({0, 0, 2.6f});
  police->transform()->SetRotation(engine::Quaternion::identity());
  Seconds(1.2);
  Kick();
  Seconds(0.2);
  EXPECT_LE(police->GetComponent<gameplay::DamageManager>()->hp, 0);
  EXPECT_EQ(GlobalScripts::state.enemycount, 1);
}

TEST_F(MeleeTest, ATrafficCarWithoutABodyIsNotKicked) {
  GameObject* car = Car("TrafficCar", {0, 0, 2.6f});
  engine::Object::DestroyImmediate(car->GetComponent<engine::Rigidbody>());
  Kick();
  Seconds(0.2);
  EXPECT_EQ(car->GetComponent<gameplay::DamageManager>()->hp, 100);
  EXPECT_TRUE(parts.kickVolume->enabled());
}

TEST_F(MeleeTest, PickUpCarryAndThrowATrafficCar) {
  GameObject* traffic = TrafficCarWithLooseBody({0, 0, 2.0f});
  Seconds(0.2);
  parts.character->PickTheCar();
  EXPECT_TRUE(parts.handVolume->enabled());
  Seconds(0.2);
  // The driving car is gone; its loose body sits in the hand at the hold pose.
  EXPECT_FALSE(traffic->activeSelf());
  GameObject* held = parts.hand->Car.Get();
  ASSERT_NE(held, nullptr);
  EXPECT_NE(held, traffic);
  EXPECT_EQ(held->transform()->parent(), parts.hand->transform());
  EXPECT_EQ(held->transform()->localPosition(), parts.hand->Ref->localPosition());
  EXPECT_FALSE(parts.handVolume->enabled());
  EXPECT_EQ(parts.animator->GetCurrentAnimatorStateInfo(2).name, "car pick");

  // Carried: the car goes where the robot goes.
  parts.robot->transform()->SetPosition({5, 0.05f, 0});
  Seconds(0.5);
  EXPECT_NEAR(held->transform()->position().x, 5.0f, 0.1f);
  EXPECT_GT(held->transform()->position().y, 1.5f);

  parts.character->ThrowTheCar();
  Seconds(0.1);
  EXPECT_EQ(parts.animator->GetCurrentAnimatorStateInfo(2).name, "car throw");
  EXPECT_EQ(parts.hand->Car.Get(), held);  // not before a fifth of the throw
  Seconds(0.25);
  EXPECT_EQ(parts.hand->Car.Get(), nullptr);
  EXPECT_EQ(held->transform()->parent(), nullptr);
  auto* body = held->GetComponent<engine::Rigidbody>();
  EXPECT_FALSE(body->isKinematic);
  EXPECT_TRUE(body->useGravity);
  EXPECT_EQ(body->mass, 2500.0f);
  const float from = held->transform()->position().z;
  Seconds(0.3);
  EXPECT_GT(held->transform()->position().z, from + 3.0f);

  // A second throw animation with nothing picked up throws nothing.
  Seconds(1.0);
  body->mass = 1300.0f;
  parts.character->ThrowTheCar();
  Seconds(0.5);
  EXPECT_EQ(parts.animator->GetCurrentAnimatorStateInfo(0).name, "CarThrow");
  EXPECT_EQ(parts.hand->Car.Get(), nullptr);
  EXPECT_EQ(body->mass, 1300.0f);
}

TEST_F(MeleeTest, AThrownCarWrecksTheCarItStrikesAndSparesTheThrower) {
  TrafficCarWithLooseBody({0, 0, 2.0f});
  Seconds(0.2);
  parts.character->PickTheCar();
  Seconds(1.5);
  GameObject* held = parts.hand->Car.Get();
  ASSERT_NE(held, nullptr);
  GameObject* struck = Car("TrafficCar", {0, 0, 9.0f});
  GameObject* standing = Car("TrafficCar", {8, 0, -4.0f});
  parts.character->ThrowTheCar();
  Seconds(2.0);
  EXPECT_LE(struck->GetComponent<gameplay::DamageManager>()->hp, 0);
  EXPECT_EQ(standing->GetComponent<gameplay::DamageManager>()->hp, 100);
  EXPECT_EQ(parts.health->hp, parts.health->HP);

  // At rest it is a wreck again: a later bump hurts nothing.
  Seconds(5.0);
  GameObject* later = Car("TrafficCar", held->transform()->position() + Vector3{0, 0, 5.0f});
  held->GetComponent<engine::Rigidbody>()->SetVelocity({0, 0, 12.0f});
  Seconds(1.0);
  EXPECT_EQ(later->GetComponent<gameplay::DamageManager>()->hp, 100);
}

TEST_F(MeleeTest, APoliceCarIsHeldAsItself) {
  GameObject* police = Car("PoliceCar", {0, 0, 2.0f});
  Seconds(0.2);
  parts.character->PickTheCar();
  Seconds(0.2);
  ASSERT_EQ(parts.hand->Car.Get(), police);
  auto* body = police->GetComponent<engine::Rigidbody>();
  EXPECT_TRUE(body->isKinematic);
  EXPECT_FALSE(body->useGravity);
  EXPECT_EQ(body->mass, 1.0f);
}

}  // namespace
