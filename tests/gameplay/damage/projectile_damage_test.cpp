// Projectile damage with real physics: a direct hit on what the projectile strikes (never its
// shooter or its own kind), the timed bomb, and area damage that hurts each object once, spares
// its shooter, pushes bodies, and feeds the free-mode kill counter by the level's target kind.
#include <gtest/gtest.h>

#include "engine/core/object.hpp"
#include "engine/math/math.hpp"
#include "gameplay/damage/damage.hpp"
#include "menus/global_scripts.hpp"
#include "tests/gameplay/gameplay_fixture.hpp"

namespace {

using engine::GameObject;
using engine::Vector3;
using gameplay::Damage;
using gameplay::DamageManager;

// Fires bullets and sets off bombs among real physics bodies, then reads health, velocity and the
// kill counter to see who was hit. Bullets are returned already flying, while bombs are returned
// asleep so that a test can add a timer or an effect before waking them. Targets are either fixed
// walls, which hold still for direct hits, or free bodies, which can show the push of a blast.
// Damage lands only as frames run, so each test advances the clock between the shot and its
// checks.
class ProjectileDamage : public gameplaytest::GameplayTest {
 protected:
  void SetUp() override {
    GameplayTest::SetUp();
    Ground();
  }
  // A bullet tagged "Bullet" flying along +x from `at` at 40 m/s.
  static Damage* Bullet(Vector3 at, GameObject* owner) {
    auto* go = Sleeping("Bullet");
    go->SetTag("Bullet");
    go->transform()->SetPosition(at);
    go->AddComponent<engine::SphereCollider>()->radius = 0.2f;
    auto* body = go->AddComponent<engine::Rigidbody>();
    // Without gravity the bullet keeps its height and meets targets placed level with it.
    body->useGravity = false;
    auto* damage = go->AddComponent<Damage>();
    // The owner is known before the bullet wakes, so no contact can come before it.
    damage->Owner = owner;
    go->SetActive(true);
    body->SetVelocity({40, 0, 0});
    return damage;
  }
  // A bomb that goes off on its first frame at `at`.
  static Damage* Bomb(Vector3 at, GameObject* owner, int hurt) {
    auto* go = Sleeping("Bomb");
    go->transform()->SetPosition(at);
    auto* damage = go->AddComponent<Damage>();
    damage->Owner = owner;
    // The bomb acts by itself and does not wait to strike something.
    damage->HitedActive = false;
    damage->Explosive = true;
    damage->ExplosionRadius = 10.0f;
    damage->ExplosionForce = 200000.0f;
    damage->damage = hurt;
    return damage;
  }
  static DamageManager* Wall(const std::string& name, const std::string& tag, Vector3 at) {
    DamageManager* health = Body(name, tag, at);
    // Kinematic, so an impact cannot knock the target out of its place.
    health->gameObject()->GetComponent<engine::Rigidbody>()->isKinematic = true;
    Wake(health);
    return health;
  }
};

TEST_F(ProjectileDamage, ADirectHitDamagesWhatItStrikesOnceAndTheBulletGoes) {
  DamageManager* shooter = Wall("Shooter", "Player", {0, 1, 0});
  DamageManager* target = Wall("Target", "RobotAI", {8, 1, 0});
  Damage* bullet = Bullet({1.3f, 1, 0}, shooter->gameObject());
  // The target is less than 7 m away, under 0.2 s at 40 m/s, so a second leaves ample time for a
  // repeated hit to show.
  RunFor(1.0);
  EXPECT_EQ(shooter->hp, 100);
  EXPECT_EQ(target->hp, 80);
  // The spent bullet is switched off rather than destroyed, so this pointer can still be read.
  EXPECT_FALSE(bullet->gameObject()->activeSelf());
}

TEST_F(ProjectileDamage, ItsOwnKindStopsNothingIgnoredTagsTakeNoDamage) {
  DamageManager* friendFire = Wall("OtherBullet", "Bullet", {4, 1, 0});
  DamageManager* ignored = Wall("Shield", "Shield", {4, 1, 6});
  // The two bullets fly in lanes 6 m apart. The first meets its own tag and carries on; the second
  // is stopped by the shield but does it no harm.
  Damage* first = Bullet({0, 1, 0}, nullptr);
  Damage* second = Bullet({0, 1, 6}, nullptr);
  second->IgnoreTag = {"Shield"};
  RunFor(0.5);
  EXPECT_EQ(friendFire->hp, 100);
  EXPECT_TRUE(first->gameObject()->activeSelf());
  EXPECT_EQ(ignored->hp, 100);
  EXPECT_FALSE(second->gameObject()->activeSelf());
}

TEST_F(ProjectileDamage, ATimedBombGoesOffAfterItsTimeWithItsEffect) {
  auto* effect = Panel("Flash", true);
  Damage* bomb = Bomb({0, 1, 0}, nullptr, 10);
  bomb->TimeActive = 1.0f;
  bomb->Effect = effect;
  bomb->EffectDisappearDelay = 0.5f;
  bomb->CanDestroy = true;
  engine::Ref<Damage> alive = bomb;
  DamageManager* near = Wall("Near", "TrafficCar", {3, 1, 0});
  Wake(bomb);
  RunFor(0.9);
  EXPECT_EQ(near->hp, 100);
  // 0.9 s and then 1.1 s lie on either side of the one-second timer.
  RunFor(0.2);
  EXPECT_EQ(near->hp, 90);
  EXPECT_FALSE(alive);
  EXPECT_NE(GameObject::Find("Flash(Clone)"), nullptr);
  // The flash is made at about 1.0 s and lasts 0.5 s; this brings the clock to 1.7 s.
  RunFor(0.6);
  EXPECT_EQ(GameObject::Find("Flash(Clone)"), nullptr);
}

TEST_F(ProjectileDamage, AreaDamageHitsEachObjectOnceSparesItsShooterAndPushes) {
  DamageManager* shooter = Body("Shooter", "Player", {-3, 0.5f, 0});
  DamageManager* police = Body("PoliceCar", "PoliceCar", {3, 0.5f, 0});
  // Two more colliders on the police car's body: still one hit.
  for (float z : {-1.5f, 1.5f}) {
    auto* part = GameObject::Create("Part");
    part->transform()->SetParent(police->transform(), false);
    part->transform()->SetLocalPosition({0, 0.5f, z});
    part->AddComponent<engine::BoxCollider>();
  }
  DamageManager* far = Body("FarCar", "TrafficCar", {30, 0.5f, 0});
  for (auto* health : {shooter, police, far}) Wake(health);
  Frames(2);
  Damage* bomb = Bomb({0, 0.5f, 0}, shooter->gameObject(), 30);
  Wake(bomb);
  Frames(2);
  // One hit of 30 leaves 70; a hit for each of the three colliders would have left 10.
  EXPECT_EQ(police->hp, 70);
  // The shooter stands as near as the police car, 3 m from the blast with a 10 m radius, so only
  // its ownership spares it. The far car is simply out of reach at 30 m.
  EXPECT_EQ(shooter->hp, 100);
  EXPECT_EQ(far->hp, 100);
  // The bomb is at the origin, so the push away from it is along +x.
  EXPECT_GT(police->gameObject()->GetComponent<engine::Rigidbody>()->velocity().x, 0.5f);
  EXPECT_NEAR(shooter->gameObject()->GetComponent<engine::Rigidbody>()->velocity().x, 0.0f, 0.01f);
}

// Rows: level index, the tag of the one object the explosion destroys, kills counted.
struct KillCase {
  const char* name;
  // Counted from zero: index 2 is level three.
  int levelIndex;
  const char* tag;
  int kills;
};

class FreeModeKills : public ProjectileDamage, public ::testing::WithParamInterface<KillCase> {};

TEST_P(FreeModeKills, CountOnlyTheLevelsTargetKindOncePerObject) {
  const KillCase& row = GetParam();
  GlobalScripts::state.CurrLevelIndex = row.levelIndex;
  // 50 health against a blast of 60, so one explosion is fatal.
  DamageManager* victim = Body("Victim", row.tag, {3, 0.5f, 0}, 50);
  Wake(victim);
  Frames(1);
  Wake(Bomb({0, 0.5f, 0}, nullptr, 60));
  Frames(2);
  EXPECT_LE(victim->hp, 0);
  EXPECT_EQ(GlobalScripts::state.enemycount, row.kills);
  victim->ApplyDamage(60);  // a hit on the wreck counts nothing more
  EXPECT_EQ(GlobalScripts::state.enemycount, row.kills);
}

// Index 2 appears with both car kinds to show that the tag decides, and a traffic car appears at
// indexes 0 and 2 to show that the level decides. Index 10 lies past the last of the ten levels
// and counts nothing.
INSTANTIATE_TEST_SUITE_P(Levels, FreeModeKills,
                         ::testing::Values(KillCase{"PoliceCarAtLevelThree", 2, "PoliceCar", 1},
                                           KillCase{"TrafficCarAtLevelThree", 2, "TrafficCar", 0},
                                           KillCase{"TrafficCarAtLevelOne", 0, "TrafficCar", 1},
                                           KillCase{"RobotAtLevelTen", 9, "RobotAI", 1},
                                           KillCase{"BeyondTheTenLevels", 10, "TrafficCar", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
