// Health and destruction on real bodies: each kind of target counted once per destroyed object,
// the success scheduled once when the last target falls, the player's bodies lost without
// counting, health kept or restored across a re-enable, and the free-mode kill counter.
#include <gtest/gtest.h>

#include "engine/core/object.hpp"
#include "engine/io/player_prefs.hpp"
#include "engine/ui/image.hpp"
#include "gameplay/opponents/police_man_ai.hpp"
#include "gameplay/opponents/robot_ai.hpp"
#include "kits/traffic/ts_simple_car.hpp"
#include "kits/vehicle/vehicle_controller.hpp"
#include "menus/global_scripts.hpp"
#include "tests/gameplay/gameplay_fixture.hpp"

namespace {

using engine::GameObject;
using engine::PlayerPrefs;
using gameplay::DamageManager;
using gameplay::EffectRotations;

// Applies damage to real bodies in a started level and checks what each death does to the
// objective counts, the result dialogs, the free-mode kill counter and the body itself. The
// helpers return bodies that are still asleep, so a test finishes their settings and then wakes
// them before the first hit. Counts change inside the ApplyDamage call, while the removal of a
// body needs the end of the frame and the dialogs need game time to pass. The mode and the level
// index live in shared preferences and global state, which tests set before the step that depends
// on them.
class DamageAccounting : public gameplaytest::GameplayTest {
 protected:
  void SetUp() override {
    GameplayTest::SetUp();
    PlayerPrefs::SetInt("LevelSelection", 1);
    Ground();
    MakeFlow();
    // Real time, because the game clock freezes once the start panel is up; StartGame sets it
    // running again, and without that the later RunFor calls would wait on a stopped clock.
    RealSeconds(0.6);
    manager->StartGame();
    boom = Panel("Boom");  // the explosion template: a sleeping object copied at each blast
  }
  // A destructible object that explodes into `boom`.
  DamageManager* Exploding(const std::string& name, const std::string& tag, engine::Vector3 at,
                           bool canDestroy = true) {
    DamageManager* health = Body(name, tag, at);
    // The effect is set while the body still sleeps, so it is in place before the body's first
    // frame.
    health->Effect = boom;
    health->UseRotationOf = EffectRotations::Effect;
    health->CanDestroy = canDestroy;
    return health;
  }
  template <class Brain>
  DamageManager* WithBrain(const std::string& name, const std::string& tag, engine::Vector3 at) {
    DamageManager* health = Body(name, tag, at);
    health->gameObject()->AddComponent<Brain>();
    return health;
  }
  [[nodiscard]] static int Blasts() {
    int n = 0;
    // Every object has exactly one transform, so this visits each object once, inactive ones
    // included. The template is named plain "Boom" and is not counted.
    for (auto* go : engine::Object::FindObjectsOfType<engine::Transform>(true))
      n += go->gameObject()->name() == "Boom(Clone)" ? 1 : 0;
    return n;
  }
  // Sees the delayed call while it is still pending, seconds before any dialog shows.
  [[nodiscard]] bool SuccessScheduled() const { return manager->IsInvoking("OnSuccess"); }

  GameObject* boom = nullptr;
};

TEST_F(DamageAccounting, EachKindCountsOncePerObjectAndTheLastTargetSchedulesOneSuccess) {
  // Two cars, one robot and one policeman, in that order.
  MakeObjectives({{2, 1, 1}});
  DamageManager* car1 = Exploding("Car1", "TrafficCar", {0, 0.5f, 0});
  DamageManager* car2 = Exploding("Car2", "TrafficCar", {6, 0.5f, 0});
  DamageManager* robot = WithBrain<gameplay::RobotAI>("Robot", "RobotAI", {12, 0.5f, 0});
  // In robot form the death counts a robot only. The next test leaves the form alone and gets a
  // car counted too, which here would spoil the car count.
  robot->gameObject()->GetComponent<gameplay::RobotAI>()->TransformState =
      gameplay::TransformStates::robot;
  DamageManager* policeman = WithBrain<gameplay::PoliceManAI>("Cop", "PoliceMan", {18, 0.5f, 0});
  DamageManager* extra = Exploding("Car3", "TrafficCar", {24, 0.5f, 0});
  for (auto* health : {car1, car2, robot, policeman, extra}) Wake(health);
  Frames(2);

  const engine::Ref<DamageManager> car1Ref(car1);  // taken while it lives: it sees the destruction
  // From 100 health the first hit leaves 40 and the second ends it, so the count moves at the
  // second hit only.
  car1->ApplyDamage(60);
  EXPECT_EQ(objectives->carCrashCount, 0);
  car1->ApplyDamage(60);
  car1->ApplyDamage(60);  // already destroyed: nothing more
  EXPECT_EQ(objectives->carCrashCount, 1);
  EXPECT_EQ(objectives->totalCarCount->text, "Cars 1/2");
  // The blast copy is made at the death, but the body itself goes only when the frame ends.
  Frames(1);
  EXPECT_EQ(Blasts(), 1);
  EXPECT_FALSE(car1Ref);  // CanDestroy: gone at the end of the frame

  robot->ApplyDamage(500);
  robot->ApplyDamage(500);
  EXPECT_EQ(objectives->robotCount, 1);
  EXPECT_EQ(objectives->totalRobotAi->text, "AiRobots 1/1");
  EXPECT_TRUE(robot->gameObject()->GetComponent<gameplay::RobotAI>()->dead);
  policeman->ApplyDamage(500);
  EXPECT_EQ(objectives->policeCount, 1);
  EXPECT_EQ(objectives->totalPoliceAi->text, "PoliceMen 1/1");
  // Robots and policemen are complete, but the cars stand at 1 of 2.
  EXPECT_FALSE(SuccessScheduled());

  car2->ApplyDamage(100);
  EXPECT_EQ(objectives->carCrashCount, 2);
  EXPECT_TRUE(SuccessScheduled());
  extra->ApplyDamage(100);  // targets still met: the success already scheduled stands alone
  EXPECT_EQ(objectives->carCrashCount, 3);
  // 3.9 s and then 0.2 s more put the two checks on either side of the four-second delay.
  RunFor(3.9);
  EXPECT_FALSE(dialogs->successPanel->activeSelf());
  RunFor(0.2);
  EXPECT_TRUE(dialogs->successPanel->activeSelf());
  EXPECT_EQ(sdk::analytics::AnalyticsJournal::EventNames("level").back(),
            "level_completed_OnTapPause_0");
}

TEST_F(DamageAccounting, ARobotDestroyedAsACarCountsARobotAndACarAndGoesOnce) {
  MakeObjectives({{1, 1, 0}});
  DamageManager* robot = WithBrain<gameplay::RobotAI>("Robot", "RobotAI", {0, 0.5f, 0});
  // The reference turns false when the component is destroyed, which the plain pointer cannot
  // show.
  engine::Ref<DamageManager> alive = robot;
  robot->CanDestroy = true;
  // Only the car's explosion is set, not the body's own effect, so the single blast counted at the
  // end comes from the nested destruction.
  robot->gameObject()->GetComponent<gameplay::RobotAI>()->CarDeadEffect = boom;
  Wake(robot);
  Frames(1);
  robot->ApplyDamage(100);
  // The robot's death ran the destruction again with the car's explosion, inside the first one.
  EXPECT_EQ(objectives->robotCount, 1);
  EXPECT_EQ(objectives->carCrashCount, 1);
  // One body met both targets, and the policeman target of 0 needs nothing.
  EXPECT_TRUE(SuccessScheduled());
  EXPECT_TRUE(robot->gameObject()->activeSelf());  // goes at the end of the frame, not mid-call
  Frames(1);
  EXPECT_FALSE(alive);
  EXPECT_EQ(Blasts(), 1);
  EXPECT_TRUE(Errors().empty()) << Errors().front();
}

TEST_F(DamageAccounting, ThePlayersCarIsLostNotCountedAndFailsTwoSecondsLater) {
  MakeObjectives({{1, 0, 0}});
  auto* controls = Panel("CarControls", true);
  for (bool withEffect : {true, false}) {
    SCOPED_TRACE(withEffect ? "with its explosion" : "without an effect");
    DamageManager* car = withEffect ? Exploding("PlayerCar", "Player", {0, 0.5f, 0})
                                    : Body("PlayerCar", "Player", {0, 0.5f, 0});
    auto* controller = car->gameObject()->AddComponent<kits::VehicleController>();
    controller->controls = controls;
    Wake(car);
    Frames(1);
    // Switched on only now, after the car has woken and run a frame, so finding the controls off
    // below must be the work of the death.
    controls->SetActive(true);
    car->ApplyDamage(1000);
    Frames(1);
    EXPECT_EQ(objectives->carCrashCount, 0);
    EXPECT_FALSE(SuccessScheduled());
    EXPECT_FALSE(controls->activeSelf());
    ASSERT_TRUE(engine::Ref<DamageManager>(
        car));  // switched off, never destroyed: the body switch still holds it
    EXPECT_FALSE(car->gameObject()->activeSelf());
    EXPECT_TRUE(manager->IsInvoking("OnFail"));
    // Just past the two seconds after which the failure dialog is due.
    RunFor(2.1);
    EXPECT_TRUE(dialogs->failedPanel->activeSelf());
    EXPECT_EQ(Blasts(), 1);  // the first car's only: the second has no effect to copy
    // The player's car is only switched off by its death, so the test removes it. The panel, the
    // called flag and the frozen clock are put back as well, so the second pass can show a failure
    // of its own.
    engine::Object::Destroy(car->gameObject());
    dialogs->failedPanel->SetActive(false);
    dialogs->diaCalled = false;
    engine::Time::SetTimeScale(1.0f);
    Frames(1);
  }
}

TEST_F(DamageAccounting, ATrafficCarStopsItsRoutinesAtTheSuccess) {
  MakeObjectives({{1, 0, 0}});
  auto* traffic = Sleeping("Traffic");
  auto* car = traffic->AddComponent<kits::TSSimpleCar>();
  // The singleton checked on the next line is in place once the object is switched on.
  traffic->SetActive(true);
  ASSERT_EQ(kits::TSSimpleCar::instance.Get(), car);
  struct Counter {
    // Adds one tick per frame for as long as it is resumed. The count lives in the test and is
    // reached by pointer, so it can still be read after the routine has been stopped.
    static engine::Routine Forever(int* ticks) {
      for (;;) {
        ++*ticks;
        co_await engine::NextFrame{};
      }
    }
  };
  int ticks = 0;
  car->StartCoroutine(Counter::Forever(&ticks));
  DamageManager* target = Exploding("Car", "TrafficCar", {8, 0.5f, 0});
  Wake(target);
  Frames(2);
  target->ApplyDamage(100);
  // Taken right after the fatal hit with no frame between. The three frames that follow would add
  // three ticks if the routine still ran, so it stops when the success is scheduled and not when
  // the dialog appears.
  const int before = ticks;
  Frames(3);
  EXPECT_EQ(ticks, before);

  // A traffic car gone with its scene leaves nothing to stop.
  engine::Object::DestroyImmediate(traffic);
  EXPECT_FALSE(kits::TSSimpleCar::instance);
}

TEST_F(DamageAccounting, PlayerBodiesKeepTheirDamageOtherObjectsHealAtReenable) {
  DamageManager* robot = Body("PlayerRobot", "Player", {0, 0.5f, 0});
  DamageManager* police = Body("PoliceCar", "PoliceCar", {8, 0.5f, 0});
  for (auto* health : {robot, police}) {
    Wake(health);
    // Both bodies drop from 100 to 70 before being switched off and on; only the one tagged
    // "Player" keeps the 70.
    health->ApplyDamage(30);
    health->gameObject()->SetActive(false);
    health->gameObject()->SetActive(true);
  }
  EXPECT_EQ(robot->hp, 70);
  EXPECT_EQ(police->hp, 100);
}

TEST_F(DamageAccounting, AHitSoundsAtTheObjectAndFillsItsBarAWreckStaysSilent) {
  DamageManager* car = Body("Car", "TrafficCar", {5, 0.5f, 7}, 80);
  car->HitSound = {std::make_shared<engine::AudioClip>("hit1", 0.2f),
                   std::make_shared<engine::AudioClip>("hit2", 0.2f)};
  car->HealthBar = engine::GameObject::Create("Bar")->AddComponent<engine::Image>();
  Wake(car);
  EXPECT_EQ(car->HealthBar->fillAmount, 1.0f);
  // Empties the record of played sounds so that only the hits below are in it.
  engine::AudioSource::ResetClassState();
  car->ApplyDamage(20);
  ASSERT_EQ(engine::AudioSource::Played().size(), 1u);
  const engine::PlayedSound& heard = engine::AudioSource::Played().front();
  EXPECT_TRUE(heard.atPoint);
  EXPECT_TRUE(heard.clip == "hit1" || heard.clip == "hit2") << heard.clip;
  EXPECT_EQ(heard.position.z, 7.0f);
  // 80 health less 20 is 60, and 60 / 80 = 0.75.
  EXPECT_FLOAT_EQ(car->HealthBar->fillAmount, 0.75f);
  car->ApplyDamage(60);
  // This hit lands on a body already at 0, so the record stays at two sounds and the health does
  // not go below zero.
  car->ApplyDamage(60);
  EXPECT_EQ(engine::AudioSource::Played().size(), 2u);
  EXPECT_EQ(car->hp, 0);
  EXPECT_EQ(car->HealthBar->fillAmount, 0.0f);
}

TEST_F(DamageAccounting, NoObjectiveHandlerInFreeModeAndNoLeftoverOneCounts) {
  MakeObjectives({{5, 5, 5}});
  // A handler that has been destroyed must not be handed out as the live one.
  engine::Object::DestroyImmediate(objectives->gameObject());
  EXPECT_EQ(gameplay::LiveObjectives(), nullptr);
  // The mode is set before the second handler is made; in free mode that handler ends up switched
  // off and is not returned as live.
  PlayerPrefs::SetInt("FreeMode", 1);
  MakeObjectives({{5, 5, 5}});
  EXPECT_EQ(gameplay::LiveObjectives(), nullptr);
  EXPECT_FALSE(objectives->gameObject()->activeSelf());
  DamageManager* car = Exploding("Car", "TrafficCar", {0, 0.5f, 0});
  Wake(car);
  car->ApplyDamage(100);
  EXPECT_EQ(objectives->carCrashCount, 0);
  EXPECT_FALSE(SuccessScheduled());
}

// The free-mode kill mark belongs to the hit that raised it: a target it fails to destroy leaves
// nothing behind that the next death of a non-target would count.
TEST_F(DamageAccounting, AHitTheTargetSurvivesLeavesNoMarkForALaterDeath) {
  PlayerPrefs::SetInt("FreeMode", 1);
  // Index 2 is a level where police cars are the target kind and traffic cars are not.
  GlobalScripts::state.CurrLevelIndex = 2;
  DamageManager* police = Exploding("Police", "PoliceCar", {0, 0.5f, 0});
  DamageManager* traffic = Exploding("Car", "TrafficCar", {6, 0.5f, 0});
  for (auto* health : {police, traffic}) Wake(health);
  gameplay::MarkTargetKindHit(*police->gameObject());
  // 50 of 100 health is left, so the target survives and the mark raised just before must be down
  // again once the hit is over.
  police->ApplyDamage(50);
  EXPECT_FALSE(GlobalScripts::state.enemydead);
  // This car dies, but a mark left over from the police car would have counted it.
  traffic->ApplyDamage(100);
  EXPECT_EQ(GlobalScripts::state.enemycount, 0);
  gameplay::MarkTargetKindHit(*police->gameObject());
  // The second 50 finishes the police car under a fresh mark, which gives the one kill.
  police->ApplyDamage(50);
  EXPECT_EQ(GlobalScripts::state.enemycount, 1);
}

}  // namespace
