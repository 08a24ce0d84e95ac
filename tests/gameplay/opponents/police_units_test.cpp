// Police units: the spawner's limit and modes, the car that drives up, stops near the player and
// lets out its policeman, the policeman who climbs out, follows and shoots, the redirection of
// cars and policemen when the player changes body, and the policeman's death, after which he does
// nothing more.
#include <gtest/gtest.h>

#include <string>

#include "engine/animation/animator.hpp"
#include "engine/navigation/nav_mesh_agent.hpp"
#include "gameplay/opponents/police_ai_spawner.hpp"
#include "gameplay/opponents/police_car.hpp"
#include "gameplay/opponents/police_car_ai.hpp"
#include "gameplay/opponents/police_man_ai.hpp"
#include "gameplay/opponents/police_man_kick_start.hpp"
#include "kits/weapons/weapon_launcher.hpp"
#include "tests/gameplay/opponents_fixture.hpp"

namespace {

using engine::GameObject;
using engine::Vector3;
using gameplay::PoliceAISpawner;
using gameplay::PoliceCar;
using gameplay::PoliceManAI;

// Builds a spawner by hand and follows what it starts on the virtual clock: a car appears at a
// spawn point, drives to the target, parks, and lets out a policeman who climbs out and then
// shoots. The spawner's `PoliceCarAIs` and `PoliceManAIs` lists carry the state from stage to
// stage, and the tests read them to learn how far a unit has come. A car leaves the first list
// when it parks, is destroyed or is picked up; a policeman leaves the second some time after his
// death. Components are removed along the way, so a pointer taken at one stage may be dead at the
// next.
class PoliceUnitsTest : public opponentstest::OpponentsTest {
 protected:
  PoliceAISpawner* Spawner(GameObject* target, std::vector<Vector3> points, float delay,
                           bool single, int limit) {
    auto* go = GameObject::Create("PoliceAISpawner");
    // Inactive while its fields are set, so the spawner first becomes active with its target,
    // points and limit in place.
    go->SetActive(false);
    auto* spawner = go->AddComponent<PoliceAISpawner>();
    spawner->Target = target;
    spawner->RobotAIPrefab = {Prototype("PoliceCar")};
    for (std::size_t i = 0; i < points.size(); ++i) {
      spawner->SpawnPoints.emplace_back(
          Point("Spawn" + std::to_string(i), points[i])->gameObject());
    }
    // Every spawn point used here starts 60 units from the target, between these two distances.
    spawner->MinDist = 40.0f;
    spawner->MaxDist = 100.0f;
    spawner->SpawnDelay = delay;
    spawner->SpawnSingle = single;
    spawner->SpawnCount = limit;
    go->SetActive(true);
    return spawner;
  }
  static int Shots(GameObject* policeman) {
    int shots = 0;
    for (auto* launcher : policeman->GetComponentsInChildren<kits::WeaponLauncher>(true)) {
      shots += launcher->shotsFired();
    }
    return shots;
  }
  // Runs until the spawner's first car has let its policeman out; the policeman.
  PoliceManAI* FirstPoliceMan(PoliceAISpawner* spawner, double limit = 30.0) {
    // A timeout is recorded as a failure and gives null, so callers assert on the pointer before
    // using it.
    EXPECT_TRUE(Until([&] { return !spawner->PoliceManAIs.empty(); }, limit));
    return spawner->PoliceManAIs.empty() ? nullptr : spawner->PoliceManAIs.front().Get();
  }
};

TEST_F(PoliceUnitsTest, CarDrivesUpParksAndLetsOutAPolicemanWhoShoots) {
  GameObject* player = PlayerRobot({0, 0, 0});
  auto* spawner = Spawner(player, {{-60, 0, 0}}, 1.0f, false, 1);
  // Twice the spawn delay of 1 s, which leaves room for the first car to appear.
  ASSERT_TRUE(Until([&] { return spawner->LastSpawnedAI.Get() != nullptr; }, 2.0));
  GameObject* car = spawner->LastSpawnedAI.Get();
  auto* driver = car->GetComponent<PoliceCar>();
  EXPECT_EQ(driver->Target.Get(), player->transform());
  EXPECT_EQ(driver->PAIS.Get(), spawner);
  ASSERT_EQ(spawner->PoliceCarAIs.size(), 1u);

  PoliceManAI* policeman = FirstPoliceMan(spawner);
  ASSERT_NE(policeman, nullptr);
  // It stopped inside its arrival distance and opened its doors.
  EXPECT_LT(Vector3::Distance(car->transform()->position(), Vector3{0, 0, 0}), 14.0f);
  EXPECT_TRUE(driver->StopThisNonsense);
  auto* doors = car->GetComponent<engine::Animator>();
  // `driver` must not be used after these frames: the component it points to is removed, while the
  // car and its Animator stay.
  Frames(2);
  EXPECT_EQ(car->GetComponent<PoliceCar>(), nullptr);  // parked: the driving logic is gone
  EXPECT_EQ(car->GetComponent<engine::NavMeshAgent>(), nullptr);
  EXPECT_NE(car->GetComponent<gameplay::PoliceCarAI>(), nullptr);
  EXPECT_TRUE(spawner->PoliceCarAIs.empty());

  // Climbing out: not hittable, not walking, not shooting; the doors close behind him.
  GameObject* man = policeman->gameObject();
  // These have to be checked before the wait below, because the same four components are switched
  // on by the time the kick start is gone.
  EXPECT_FALSE(policeman->enabled());
  EXPECT_FALSE(man->GetComponent<engine::CapsuleCollider>()->enabled());
  EXPECT_FALSE(man->GetComponent<gameplay::DamageManager>()->enabled());
  EXPECT_FALSE(man->GetComponent<engine::NavMeshAgent>()->enabled());
  ASSERT_TRUE(
      Until([&] { return man->GetComponent<gameplay::PoliceManKickStart>() == nullptr; }, 5.0));
  // Either state will do, since the closing animation may already have finished when he is ready.
  EXPECT_TRUE(doors->GetCurrentAnimatorStateInfo(0).IsName("Closing") ||
              doors->GetCurrentAnimatorStateInfo(0).IsName("Closed"));
  EXPECT_TRUE(policeman->enabled());
  EXPECT_TRUE(man->GetComponent<engine::CapsuleCollider>()->enabled());
  EXPECT_TRUE(man->GetComponent<gameplay::DamageManager>()->enabled());
  EXPECT_TRUE(man->GetComponent<engine::NavMeshAgent>()->enabled());
  EXPECT_EQ(policeman->Target.Get(), player->transform());
  EXPECT_TRUE(Errors().empty());

  ASSERT_TRUE(Until([&] { return Shots(man) > 0; }, 5.0));
  // Only one car in all: the limit holds.
  Seconds(5.0);
  // The parked car has lost its `PoliceCar`, so one found here would be a second car. The 5 s span
  // five spawn delays.
  EXPECT_EQ(All<PoliceCar>().size(), 0u);
  EXPECT_EQ(spawner->count, 1);
}

// One case of the limit test: the spawner's mode and limit, and how many cars must exist at the
// end.
struct LimitRow {
  const char* name;
  bool single;
  int limit;
  int cars;
};

class SpawnLimit : public PoliceUnitsTest, public ::testing::WithParamInterface<LimitRow> {};

TEST_P(SpawnLimit, TheLimitStopsTheStreamOnly) {
  const LimitRow& row = GetParam();
  // The player far off: no car arrives, so each stays on the road.
  GameObject* player = PlayerCar({0, 0, 0});
  auto* spawner = Spawner(player, {{-60, 0, 0}, {60, 0, 0}}, 2.0f, row.single, row.limit);
  // Still short of the 2 s delay, so not even the first car may be there.
  Seconds(1.5);
  EXPECT_TRUE(All<gameplay::PoliceCarAI>().empty());
  // 14.5 s in all, room for seven delays of 2 s: it is the limit that holds the stream at three,
  // not the time. `PoliceCarAI` is counted because it stays on a car even after parking.
  Seconds(13.0);
  EXPECT_EQ(static_cast<int>(All<gameplay::PoliceCarAI>().size()), row.cars);
}

INSTANTIATE_TEST_SUITE_P(Modes, SpawnLimit,
                         ::testing::Values(LimitRow{"ThreeThenNoMore", false, 3, 3},
                                           LimitRow{"NoneAtAll", false, 0, 0},
                                           LimitRow{"SingleIgnoresAZeroLimit", true, 0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PoliceUnitsTest, AChangeOfBodyRedirectsCarsAndPolicemenInBothModes) {
  // Both modes run inside one test, so each round has to clear away everything it made.
  for (bool single : {false, true}) {
    SCOPED_TRACE(single ? "single" : "multiple");
    GameObject* robot = PlayerRobot({0, 0, 0});
    GameObject* car = PlayerCar({10, 0, 0});
    auto* spawner = Spawner(robot, {{-60, 0, 0}, {60, 0, 0}}, 1.0f, single, 5);
    PoliceManAI* policeman = FirstPoliceMan(spawner);
    ASSERT_NE(policeman, nullptr);
    // A second car on its way (in single mode the first one is still there, so none).
    robot->transform()->SetPosition({0, 0, 60});
    Seconds(1.5);
    spawner->SwitchTarget(car);
    EXPECT_EQ(spawner->Target.Get(), car);
    EXPECT_EQ(policeman->Target.Get(), car->transform());
    // He may still be climbing out or already be done. The kick start holds a target of its own,
    // which has to change along with his.
    if (auto* kickStart = policeman->GetComponent<gameplay::PoliceManKickStart>()) {
      EXPECT_EQ(kickStart->Target.Get(), car->transform());
    }
    for (PoliceCar* driving : All<PoliceCar>()) EXPECT_EQ(driving->Target.Get(), car->transform());
    // Checked again later, in case a kick start that ends in the meantime puts the old target
    // back.
    Seconds(3.0);
    EXPECT_EQ(policeman->Target.Get(), car->transform());

    // Searching by `PoliceCarAI` finds parked cars as well as driving ones. The frame at the end
    // lets the destruction take effect before the next round spawns.
    for (auto* go : All<gameplay::PoliceCarAI>()) engine::Object::Destroy(go->gameObject());
    for (auto* go : All<PoliceManAI>()) engine::Object::Destroy(go->gameObject());
    engine::Object::Destroy(spawner->gameObject());
    engine::Object::Destroy(robot);
    engine::Object::Destroy(car);
    Frames(1);
  }
}

TEST_F(PoliceUnitsTest, ACarDestroyedOnItsWayLeavesTheListAndLetsNobodyOut) {
  GameObject* player = PlayerRobot({0, 0, 0});
  auto* spawner = Spawner(player, {{-60, 0, 0}}, 1.0f, false, 1);
  ASSERT_TRUE(Until([&] { return spawner->LastSpawnedAI.Get() != nullptr; }, 2.0));
  Seconds(1.0);
  spawner->LastSpawnedAI->GetComponent<gameplay::DamageManager>()->ApplyDamage(1000);
  engine::Object::Destroy(spawner->LastSpawnedAI.Get());
  Frames(1);
  EXPECT_TRUE(spawner->PoliceCarAIs.empty());
  // Redirects after the car is gone: the spawner must cope with a list that no longer holds it and
  // log no error.
  spawner->SwitchTarget(player);
  Seconds(10.0);
  EXPECT_TRUE(All<PoliceManAI>().empty());
  EXPECT_TRUE(Errors().empty());
}

TEST_F(PoliceUnitsTest, ACarInThePlayersHandStopsDrivingAndLetsNobodyOut) {
  GameObject* player = PlayerRobot({0, 0, 0});
  auto* spawner = Spawner(player, {{-60, 0, 0}}, 1.0f, false, 1);
  ASSERT_TRUE(Until([&] { return spawner->LastSpawnedAI.Get() != nullptr; }, 2.0));
  GameObject* car = spawner->LastSpawnedAI.Get();
  Seconds(1.0);
  GameObject* hand = GameObject::Create("Hand");
  hand->transform()->SetPosition({-40, 3, 0});
  car->transform()->SetParent(hand->transform(), false);
  // Being given a parent is enough to end the driving: the same components go as when parking, but
  // no policeman comes out.
  Frames(2);
  EXPECT_EQ(car->GetComponent<PoliceCar>(), nullptr);
  EXPECT_EQ(car->GetComponent<engine::NavMeshAgent>(), nullptr);
  EXPECT_TRUE(spawner->PoliceCarAIs.empty());
  // Carried right up to the player, it still lets nobody out.
  hand->transform()->SetPosition({-5, 3, 0});
  Seconds(5.0);
  EXPECT_TRUE(All<PoliceManAI>().empty());
  EXPECT_EQ(car->transform()->parent(), hand->transform());
}

TEST_F(PoliceUnitsTest, ADeadPolicemanStopsActingAndHisCorpseGoes) {
  GameObject* player = PlayerRobot({0, 0, 0});
  auto* spawner = Spawner(player, {{-60, 0, 0}}, 1.0f, false, 1);
  PoliceManAI* policeman = FirstPoliceMan(spawner);
  ASSERT_NE(policeman, nullptr);
  GameObject* man = policeman->gameObject();
  // He has to be seen shooting first, or the unchanged shot count after his death would prove
  // nothing.
  ASSERT_TRUE(Until([&] { return Shots(man) > 0; }, 8.0));
  engine::Ref<GameObject> alive(man);

  policeman->Die();
  // A second call must change nothing: he still has one entry in the list and the same time until
  // his corpse goes.
  policeman->Die();
  EXPECT_FALSE(policeman->shoot);
  EXPECT_TRUE(policeman->ThisAnim->GetBool("dead"));
  // The shot count and position are taken two frames after the death, so that what was under way
  // in that moment is not held against him.
  Frames(2);
  const int shots = Shots(man);
  const Vector3 at = man->transform()->position();
  // Moved away so that a policeman still following his target would have to walk.
  player->transform()->SetPosition({20, 0, 20});
  Seconds(2.5);
  EXPECT_EQ(Shots(man), shots);
  EXPECT_LT(Vector3::Distance(man->transform()->position(), at), 0.01f);
  EXPECT_EQ(spawner->PoliceManAIs.size(), 1u);

  Seconds(0.6);  // three seconds after the death: the corpse falls and leaves the list
  EXPECT_TRUE(spawner->PoliceManAIs.empty());
  // Without the agent and no longer kinematic, the body is left to physics and can fall.
  EXPECT_EQ(man->layer(), 11);
  EXPECT_FALSE(man->GetComponent<engine::Rigidbody>()->isKinematic);
  EXPECT_EQ(man->GetComponent<engine::NavMeshAgent>(), nullptr);
  // A little over 6 s after the death in all. `man` dangles from here, so only the Ref is tested.
  Seconds(3.1);
  EXPECT_FALSE(alive);
}

}  // namespace
