// Enemy robots: the spawner's ring, clock and modes; the robot that drives up as a car, turns
// into a robot in range and shoots at the player's robot body; its death, after which it does
// nothing more; and the redirection of robots when the player changes body.
#include <gtest/gtest.h>

#include <string>

#include "engine/animation/animator.hpp"
#include "engine/io/player_prefs.hpp"
#include "engine/navigation/nav_mesh_agent.hpp"
#include "gameplay/damage/damage_manager.hpp"
#include "gameplay/opponents/humanoid_ai.hpp"
#include "gameplay/opponents/robot_ai.hpp"
#include "gameplay/opponents/transformable_ai_spawner.hpp"
#include "kits/weapons/weapon_launcher.hpp"
#include "tests/gameplay/opponents_fixture.hpp"

namespace {

using engine::GameObject;
using engine::Vector3;
using gameplay::RobotAI;
using gameplay::TransformableAISpawner;
using gameplay::TransformStates;

// Follows enemy robots from spawning through pursuit to death, reading their public state between
// steps of simulated time. A robot enters a test either through a spawner, which picks the point
// and the moment, or straight from the same prototype with a target handed to it. From then on its
// state goes from car to robot once the target is in range, and firing is judged by the launchers'
// shot counts. Deaths are started by Die or by damage, and references that turn empty show when
// the object is really gone.
class EnemyRobotsTest : public opponentstest::OpponentsTest {
 protected:
  // A spawner aimed at `target` with the robot template and the given spawn points.
  TransformableAISpawner* Spawner(GameObject* target, std::vector<Vector3> points,
                                  float delay = 2.0f, bool single = false) {
    auto* go = GameObject::Create("RobotAISpawner");
    go->SetActive(false);
    auto* spawner = go->AddComponent<TransformableAISpawner>();
    spawner->Target = target;
    spawner->RobotAIPrefab = Prototype("EnemyRobot");
    for (std::size_t i = 0; i < points.size(); ++i) {
      spawner->SpawnPoints.emplace_back(
          Point("Spawn" + std::to_string(i), points[i])->gameObject());
    }
    // Spawn points count only while their distance to the target lies in this ring, so the tests
    // place points relative to 40 and 100.
    spawner->MinDist = 40.0f;
    spawner->MaxDist = 100.0f;
    spawner->SpawnDelay = delay;
    spawner->SpawnSingle = single;
    // Waking the spawner can replace the delay set above: the mode preferences are applied here,
    // so a test must store them before calling this helper.
    go->SetActive(true);
    return spawner;
  }
  // A robot placed by hand, chasing `target`.
  RobotAI* Robot(GameObject* target, Vector3 at) {
    GameObject* go =
        engine::Object::Instantiate(Prototype("EnemyRobot"), at, engine::Quaternion::identity());
    auto* robot = go->GetComponent<RobotAI>();
    // The target is set before any frame runs, so the robot can already measure its distance on
    // its first update.
    robot->SetTarget(target->transform());
    return robot;
  }
  static int Shots(RobotAI* robot) {
    int shots = 0;
    // The flag includes inactive children, so launchers on a hidden robot body keep their shots in
    // the sum.
    for (auto* launcher : robot->GetComponentsInChildren<kits::WeaponLauncher>(true)) {
      shots += launcher->shotsFired();
    }
    return shots;
  }
};

TEST_F(EnemyRobotsTest, SpawnsAtTheFirstPointInsideTheRingAndNowhereElse) {
  GameObject* player = PlayerRobot({0, 0, 0});
  // Too close, too far, then two inside the ring: the first of those is used.
  auto* spawner = Spawner(player, {{10, 0, 0}, {0, 0, 110}, {-60, 0, 0}, {0, 0, -80}});
  // With a delay of 2 seconds, 2.5 allow exactly one spawn and leave the robot about half a second
  // to drive off, hence the slack of 6 in the distance check.
  Seconds(2.5);
  auto robots = All<RobotAI>();
  ASSERT_EQ(robots.size(), 1u);
  EXPECT_EQ(spawner->LastSpawnedAI.Get(), robots[0]->gameObject());
  const float away = Vector3::Distance(robots[0]->transform()->position(), Vector3{-60, 0, 0});
  EXPECT_LT(away, 6.0f);  // it has driven a little since
  EXPECT_EQ(robots[0]->Target.Get(), player->transform());

  // The player far from every point: nothing more comes.
  player->transform()->SetPosition({110, 0, 110});
  // From the player's new place the nearest point, {0, 0, 110}, is 110 away and the others are
  // farther, all beyond 100. Five seconds cover at least two more delays, so it is distance that
  // holds the spawner back.
  Seconds(5.0);
  EXPECT_EQ(All<RobotAI>().size(), 1u);
}

// One case: the two mode preferences to store and the delay the spawner should end up with. The
// name becomes the suffix of the generated test.
struct DelayRow {
  const char* name;
  int freeMode;
  int levelSelection;
  float delay;
};

// Adds the row as a parameter while keeping the fixture's helpers, so every mode goes through the
// same test body.
class SpawnDelayByMode : public EnemyRobotsTest, public ::testing::WithParamInterface<DelayRow> {};

TEST_P(SpawnDelayByMode, FirstRobotComesAfterTheModesDelay) {
  const DelayRow& row = GetParam();
  engine::PlayerPrefs::SetInt("FreeMode", row.freeMode);
  engine::PlayerPrefs::SetInt("LevelSelection", row.levelSelection);
  GameObject* player = PlayerRobot({0, 0, 0});
  auto* spawner = Spawner(player, {{-60, 0, 0}}, 7.0f);
  // The scene's value passed in is 7 seconds; the row tells whether a mode has replaced it by the
  // time the spawner is awake.
  EXPECT_FLOAT_EQ(spawner->SpawnDelay, row.delay);
  // Stops half a second short of the delay. After the frozen stretch one more second passes the
  // mark by half a second, so frozen frames that counted would bring the robot too early.
  Seconds(row.delay - 0.5);
  EXPECT_TRUE(All<RobotAI>().empty());
  // Frozen game time holds the clock.
  engine::Time::SetTimeScale(0.0f);
  Frames(120);
  EXPECT_TRUE(All<RobotAI>().empty());
  engine::Time::SetTimeScale(1.0f);
  Seconds(1.0);
  EXPECT_EQ(All<RobotAI>().size(), 1u);
}

// Level mode beats free mode when both are set, giving 20 seconds rather than 60, and with neither
// set the scene's 7 stays.
INSTANTIATE_TEST_SUITE_P(Modes, SpawnDelayByMode,
                         ::testing::Values(DelayRow{"FreeMode", 1, 0, 60.0f},
                                           DelayRow{"LevelMode", 0, 1, 20.0f},
                                           DelayRow{"BothLevelWins", 1, 1, 20.0f},
                                           DelayRow{"NeitherKeepsTheScenesValue", 0, 0, 7.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EnemyRobotsTest, DrivesUpAsACarTransformsInRangeAndShootsTheRobot) {
  GameObject* player = PlayerRobot({0, 0, 0});
  RobotAI* robot = Robot(player, {-70, 0, 0});
  engine::GameObject* car = robot->TransformableBot.Get();
  engine::GameObject* body = robot->HumanoidAI.Get();
  Seconds(1.0);
  EXPECT_EQ(robot->TransformState, TransformStates::car);
  EXPECT_LT(robot->transform()->position().x, -62.0f + 1.0f);  // it drives toward the player
  EXPECT_FALSE(body->activeSelf());

  // The state changes as soon as the range is reached, while the visible model follows later. Code
  // that needs the robot body on screen must wait for the body itself, not for this state.
  ASSERT_TRUE(Until([&] { return robot->TransformState == TransformStates::robot; }, 20.0));
  EXPECT_LT(robot->distance, robot->TargetDistance);
  EXPECT_TRUE(robot->TransformableBotAnim->GetBool("to robot"));
  // The robot model appears only when the car model's animation says it is done.
  Frames(1);
  EXPECT_TRUE(car->activeSelf());
  EXPECT_FALSE(body->activeSelf());
  ASSERT_TRUE(Until([&] { return body->activeSelf(); }, 3.0));
  EXPECT_FALSE(car->activeSelf());

  ASSERT_TRUE(Until([&] { return Shots(robot) > 0; }, 5.0));
  auto* gunner = robot->RobotGunner();
  EXPECT_TRUE(gunner->shoot);
  EXPECT_EQ(gunner->Target.Get(), player->transform());
  // It keeps walking up to the player and faces it.
  Seconds(3.0);
  EXPECT_LT(robot->distance, 12.0f);
  const Vector3 to = player->transform()->position() - robot->transform()->position();
  // A dot product above 0.9 between unit vectors means the robot faces within about 26 degrees of
  // the player.
  EXPECT_GT(Vector3::Dot(robot->transform()->forward(), to.normalized()), 0.9f);
  // Its shots hurt.
  const auto* health = player->GetComponent<gameplay::DamageManager>();
  const int before = health->hp;
  EXPECT_TRUE(Until([&] { return health->hp < before; }, 5.0));
}

TEST_F(EnemyRobotsTest, RobotSpawnedInsideItsDistanceTransformsOnItsFirstFrame) {
  GameObject* player = PlayerRobot({0, 0, 0});
  // Ten units is already inside the transforming distance, so no driving phase comes first.
  RobotAI* robot = Robot(player, {-10, 0, 0});
  Frames(1);
  EXPECT_EQ(robot->TransformState, TransformStates::robot);
  EXPECT_TRUE(robot->TransformableBotAnim->GetBool("to robot"));
}

TEST_F(EnemyRobotsTest, GunnerHoldsFireAtACarAndResumesAtTheRobot) {
  GameObject* robotBody = PlayerRobot({0, 0, 0});
  GameObject* car = PlayerCar({0, 0, 5});
  RobotAI* robot = Robot(robotBody, {-12, 0, 0});
  ASSERT_TRUE(Until([&] { return Shots(robot) > 0; }, 6.0));

  // The player drives off in a car: the robot follows and holds its fire.
  robotBody->SetActive(false);
  robot->SetTarget(car->transform());
  // Two frames let the gunner take in the new target before the baseline is read; after that, not
  // a single shot may be added in three seconds.
  Frames(2);
  const int before = Shots(robot);
  Seconds(3.0);
  EXPECT_FALSE(robot->RobotGunner()->shoot);
  EXPECT_EQ(Shots(robot), before);

  // The body is shown again before it becomes the target, mirroring the order in which it was put
  // away.
  robotBody->SetActive(true);
  robot->SetTarget(robotBody->transform());
  ASSERT_TRUE(Until([&] { return Shots(robot) > before; }, 3.0));
}

TEST_F(EnemyRobotsTest, ARobotKilledInRobotFormStopsActingAndFallsAsACorpse) {
  GameObject* player = PlayerRobot({0, 0, 0});
  RobotAI* robot = Robot(player, {-12, 0, 0});
  ASSERT_TRUE(Until([&] { return Shots(robot) > 0; }, 6.0));
  // This reference turns empty when the object is destroyed, which lets the test look at the robot
  // after its removal without touching a dead pointer.
  engine::Ref<GameObject> root(robot->gameObject());

  robot->Die();
  robot->Die();  // a second call changes nothing
  EXPECT_TRUE(robot->dead);
  // The agent is only switched off at death; the component itself is gone by the time the corpse
  // falls.
  EXPECT_FALSE(robot->navAgent->enabled());
  EXPECT_TRUE(robot->HumanoidAIAnim->GetBool("dead"));
  Frames(2);
  const int shots = Shots(robot);
  const Vector3 at = robot->transform()->position();
  player->transform()->SetPosition({-30, 0, 10});  // nothing follows the player now
  // Five seconds here and 5.1 below add up to just over ten since the death, so the checks before
  // this point see a standing corpse and those after it a falling one.
  Seconds(5.0);
  EXPECT_EQ(Shots(robot), shots);
  EXPECT_FALSE(robot->RobotGunner()->shoot);
  EXPECT_LT(Vector3::Distance(robot->transform()->position(), at), 0.01f);

  Seconds(5.1);  // ten seconds after the death: the corpse falls
  ASSERT_TRUE(root);
  EXPECT_EQ(root->layer(), 11);
  auto* body = root->GetComponent<engine::Rigidbody>();
  // Physics takes over only now: the body stops being kinematic and gravity pulls it down. The
  // object is removed within the next 3.1 seconds.
  EXPECT_FALSE(body->isKinematic);
  EXPECT_TRUE(body->useGravity);
  EXPECT_FLOAT_EQ(body->mass, 1.0f);
  EXPECT_EQ(root->GetComponent<engine::NavMeshAgent>(), nullptr);
  Seconds(3.1);
  EXPECT_FALSE(root);
}

TEST_F(EnemyRobotsTest, ARobotKilledAsACarExplodesAndNeverShowsItsRobotForm) {
  GameObject* player = PlayerRobot({0, 0, 0});
  RobotAI* robot = Robot(player, {-70, 0, 0});
  engine::Ref<GameObject> root(robot->gameObject());
  engine::Ref<GameObject> body(robot->HumanoidAI.Get());
  Seconds(0.5);
  robot->Die();
  // Dying as a car hands the car's own explosion to the health component as its effect.
  EXPECT_EQ(robot->GetComponent<gameplay::DamageManager>()->Effect.Get(),
            robot->CarDeadEffect.Get());
  // Just short of ten seconds after the death the object still exists and its robot body has
  // stayed hidden; 0.2 seconds later the whole robot is gone.
  Seconds(9.9);
  EXPECT_FALSE(body->activeSelf());
  Seconds(0.2);
  EXPECT_FALSE(root);
}

TEST_F(EnemyRobotsTest, ACarWithoutItsExplosionIsRemovedOnceWithoutLooping) {
  GameObject* player = PlayerRobot({0, 0, 0});
  RobotAI* robot = Robot(player, {-70, 0, 0});
  robot->CarDeadEffect = nullptr;
  engine::Ref<GameObject> root(robot->gameObject());
  Frames(2);
  // Damage far above the health starts the death from the health side, and the direct call then
  // asks for it again. One logged error shows that the death was handled once, and the hidden root
  // still goes after ten seconds.
  robot->GetComponent<gameplay::DamageManager>()->ApplyDamage(1000);
  robot->Die();  // whatever the health step did, the death runs once
  EXPECT_FALSE(root->activeSelf());
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_NE(Errors()[0].find("no CarDeadEffect"), std::string::npos);
  Seconds(10.1);
  EXPECT_FALSE(root);
}

TEST_F(EnemyRobotsTest, SingleModeKeepsOneRobotAliveAndSendsTheNextAfterTheDelay) {
  GameObject* player = PlayerRobot({0, 0, 0});
  auto* spawner = Spawner(player, {{-60, 0, 0}, {60, 0, 0}}, 2.0f, true);
  // Twelve seconds would fit several spawns at a 2 second delay, so a count of one shows that the
  // living robot blocks the next.
  Seconds(12.0);
  ASSERT_EQ(All<RobotAI>().size(), 1u);
  GameObject* first = spawner->LastSpawnedAI.Get();

  engine::Object::Destroy(first);
  // No replacement has come 1.5 seconds after the loss, and one is there by 2.5 seconds, on either
  // side of the 2 second delay.
  Seconds(1.5);
  EXPECT_TRUE(All<RobotAI>().empty());
  Seconds(1.0);
  ASSERT_EQ(All<RobotAI>().size(), 1u);
  EXPECT_NE(spawner->LastSpawnedAI.Get(), nullptr);

  // A hidden robot counts as gone too.
  spawner->LastSpawnedAI->SetActive(false);
  Seconds(2.5);
  EXPECT_EQ(All<RobotAI>().size(), 1u);
}

TEST_F(EnemyRobotsTest, AChangeOfBodyRedirectsTheRobotsStillAlive) {
  GameObject* robotBody = PlayerRobot({0, 0, 0});
  GameObject* car = PlayerCar({20, 0, 0});
  for (bool single : {false, true}) {
    SCOPED_TRACE(single ? "single" : "multiple");
    auto* spawner = Spawner(robotBody, {{-60, 0, 0}}, 1.0f, single);
    spawner->SwitchTarget(robotBody);
    // With a delay of 1 second, 3.5 seconds bring several robots in multiple mode, while 1.2 are
    // enough for the only one in single mode.
    Seconds(single ? 1.2 : 3.5);
    auto robots = All<RobotAI>();
    ASSERT_FALSE(robots.empty());
    robots.front()->Die();  // the dead stay where they are

    spawner->SwitchTarget(car);
    EXPECT_EQ(spawner->Target.Get(), car);
    for (RobotAI* robot : robots) {
      if (robot->dead) continue;
      EXPECT_EQ(robot->Target.Get(), car->transform());
      EXPECT_EQ(robot->RobotGunner()->Target.Get(), car->transform());
    }
    for (RobotAI* robot : robots) engine::Object::Destroy(robot->gameObject());
    // The spawner has to go along with its robots, or it would keep sending more into the next
    // round. The frame after it lets the removals take effect.
    engine::Object::Destroy(spawner->gameObject());
    Frames(1);
  }
}

}  // namespace
