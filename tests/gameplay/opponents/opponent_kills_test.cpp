// Opponents killed through their health, in level mode: each death counts once against the
// level's targets however many more hits the body takes, a robot destroyed as a car explodes and
// counts as a robot and a car, and a policeman goes down to a bullet or to a blast alike.
#include <gtest/gtest.h>

#include <string>

#include "engine/io/player_prefs.hpp"
#include "gameplay/damage/damage.hpp"
#include "gameplay/flow/objective_handler.hpp"
#include "gameplay/opponents/police_man_ai.hpp"
#include "gameplay/opponents/police_man_kick_start.hpp"
#include "gameplay/opponents/robot_ai.hpp"
#include "menus/global_scripts.hpp"
#include "tests/gameplay/opponents_fixture.hpp"

namespace {

using engine::GameObject;
using engine::Vector3;
using gameplay::DamageManager;

// Drives each opponent to its death through `DamageManager` or a `Damage` object, then reads the
// counters of one shared `ObjectiveHandler`. `SetUp` has to create that handler and the player
// before anything is spawned, because `Spawned` hands the player's transform to every robot. The
// tests check right after the death, hit the body again, and check that the counters have not
// moved. Objects expected to vanish are watched through `engine::Ref`, which tests false once they
// are destroyed, where a raw pointer would dangle.
class OpponentKillsTest : public opponentstest::OpponentsTest {
 protected:
  void SetUp() override {
    OpponentsTest::SetUp();
    engine::PlayerPrefs::SetInt("LevelSelection", 1);
    auto* go = GameObject::Create("ObjectiveHandler");
    // Kept inactive until its target list is filled, so the handler never runs active with an
    // empty list.
    go->SetActive(false);
    objectives = go->AddComponent<gameplay::ObjectiveHandler>();
    // Targets of 50 stay far out of reach: no test here counts more than two kills of a kind.
    objectives->allObjectives.push_back({{{50, 50, 50}}});
    go->SetActive(true);
    player = PlayerRobot({0, 0, 0});
  }
  GameObject* Spawned(const std::string& name, Vector3 at) {
    GameObject* go =
        engine::Object::Instantiate(Prototype(name), at, engine::Quaternion::identity());
    if (auto* robot = go->GetComponent<gameplay::RobotAI>()) robot->SetTarget(player->transform());
    return go;
  }
  // A policeman standing out of his car, hittable.
  gameplay::PoliceManAI* PoliceMan(Vector3 at) {
    GameObject* go = Spawned("PoliceMan", at);
    // EXPECT rather than ASSERT, since ASSERT can only be used in a function returning void. The
    // kick start keeps his collider and health switched off, so damage dealt before it is gone
    // would not test a death.
    EXPECT_TRUE(
        Until([&] { return go->GetComponent<gameplay::PoliceManKickStart>() == nullptr; }, 4.0));
    return go->GetComponent<gameplay::PoliceManAI>();
  }
  // A shot of the game's own kind flying along +x from `at`.
  static void Shot(Vector3 at, int hurt) {
    auto* go = GameObject::Create("Shot");
    go->SetActive(false);
    go->transform()->SetPosition(at);
    go->AddComponent<engine::SphereCollider>()->radius = 0.2f;
    auto* body = go->AddComponent<engine::Rigidbody>();
    body->useGravity = false;
    go->AddComponent<gameplay::Damage>()->damage = hurt;
    go->SetActive(true);
    // With gravity off the shot keeps its height, and at 40 units a second it covers the 8 units
    // from x = -2 to a policeman at x = 6 in about 0.2 s.
    body->SetVelocity({40, 0, 0});
  }
  static void Blast(Vector3 at, int hurt) {
    auto* go = GameObject::Create("Blast");
    go->SetActive(false);
    go->transform()->SetPosition(at);
    // There is no collider or body here: the blast needs no contact and has done its damage within
    // two frames.
    auto* damage = go->AddComponent<gameplay::Damage>();
    damage->HitedActive = false;
    damage->Explosive = true;
    damage->ExplosionRadius = 8.0f;
    damage->damage = hurt;
    go->SetActive(true);
  }

  gameplay::ObjectiveHandler* objectives = nullptr;
  GameObject* player = nullptr;
};

TEST_F(OpponentKillsTest, ARobotShotDownInRobotFormDiesOnceAndCountsOnce) {
  GameObject* go = Spawned("EnemyRobot", {-12, 0, 0});
  auto* robot = go->GetComponent<gameplay::RobotAI>();
  // Waits for the humanoid form, so that this death cannot count as a car crash.
  ASSERT_TRUE(Until([&] { return robot->HumanoidAI->activeSelf(); }, 4.0));
  engine::Ref<GameObject> alive(go);
  auto* health = go->GetComponent<DamageManager>();
  // One hit of 60 must leave it alive; the second, 120 in all, must kill.
  health->ApplyDamage(60);
  EXPECT_FALSE(robot->dead);
  health->ApplyDamage(60);
  EXPECT_TRUE(robot->dead);
  EXPECT_EQ(objectives->robotCount, 1);
  // The corpse takes more fire while it lies there: nothing more is counted.
  for (int i = 0; i < 5; ++i) health->ApplyDamage(60);
  Seconds(5.0);
  for (int i = 0; i < 5; ++i) health->ApplyDamage(60);
  EXPECT_EQ(objectives->robotCount, 1);
  EXPECT_EQ(objectives->carCrashCount, 0);
  // 13.2 s after the death in all. `health` and `robot` belong to the destroyed object from here
  // on, so only the Ref and the counters are read.
  Seconds(8.2);
  EXPECT_FALSE(alive);
  EXPECT_EQ(objectives->robotCount, 1);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(OpponentKillsTest, ARobotDestroyedAsACarExplodesAndCountsAsARobotAndACar) {
  GameObject* go = Spawned("EnemyRobot", {-70, 0, 0});
  auto* robot = go->GetComponent<gameplay::RobotAI>();
  engine::Ref<GameObject> alive(go);
  // The humanoid body is watched separately from the robot's root, as both have to be gone at the
  // end.
  engine::Ref<GameObject> body(robot->HumanoidAI.Get());
  Seconds(0.5);
  go->GetComponent<DamageManager>()->ApplyDamage(500);
  EXPECT_TRUE(robot->dead);
  EXPECT_EQ(objectives->robotCount, 1);
  EXPECT_EQ(objectives->carCrashCount, 1);
  EXPECT_NE(GameObject::Find("CarExplosion(Clone)"), nullptr);
  Frames(1);
  EXPECT_FALSE(go->activeSelf());
  // The object is inactive but not yet destroyed, so its health can still be called and must count
  // nothing more.
  go->GetComponent<DamageManager>()->ApplyDamage(500);
  EXPECT_EQ(objectives->robotCount, 1);
  EXPECT_EQ(objectives->carCrashCount, 1);
  Seconds(10.1);
  EXPECT_FALSE(alive);
  EXPECT_FALSE(body);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(OpponentKillsTest, APolicemanGoesDownToABulletOnceAndCountsOnce) {
  gameplay::PoliceManAI* policeman = PoliceMan({6, 0, 10});
  ASSERT_NE(policeman, nullptr);
  engine::Ref<GameObject> alive(policeman->gameObject());
  Shot({-2, 1, 10}, 100);
  ASSERT_TRUE(Until([&] { return policeman->dead; }, 1.0));
  EXPECT_EQ(objectives->policeCount, 1);
  // Follows the same line as the first shot, over the place where he was hit.
  Shot({-2, 1, 10}, 100);
  Seconds(1.0);
  EXPECT_EQ(objectives->policeCount, 1);
  Seconds(5.2);
  EXPECT_FALSE(alive);
  EXPECT_EQ(objectives->policeCount, 1);
}

TEST_F(OpponentKillsTest, ABlastKillsEveryPolicemanInReachOnceAndCountsEach) {
  gameplay::PoliceManAI* first = PoliceMan({0, 0, 12});
  gameplay::PoliceManAI* second = PoliceMan({3, 0, 12});
  gameplay::PoliceManAI* far = PoliceMan({30, 0, 12});
  ASSERT_TRUE(first && second && far);
  // The first two stand about 1.8 units from the centre, well inside the radius of 8; the third is
  // 28.5 away.
  Blast({1.5f, 1, 12}, 100);
  Frames(2);
  EXPECT_TRUE(first->dead);
  EXPECT_TRUE(second->dead);
  EXPECT_FALSE(far->dead);
  EXPECT_EQ(objectives->policeCount, 2);
  Blast({1.5f, 1, 12}, 100);  // a second blast over the bodies
  Frames(2);
  EXPECT_EQ(objectives->policeCount, 2);
}

}  // namespace
