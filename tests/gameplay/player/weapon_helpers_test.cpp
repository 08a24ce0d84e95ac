// The small weapon helpers: the turret firing its rockets from its spawn points in turn while the
// first touch is held, the projectile timer, the constant-fire weapon and the muzzle effects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/audio_source.hpp"
#include "engine/input/input.hpp"
#include "engine/render/light.hpp"
#include "gameplay/damage/projectile.hpp"
#include "gameplay/player/fire_breather_controller.hpp"
#include "gameplay/player/gun_controller.hpp"
#include "gameplay/player/turret_controller.hpp"
#include "kits/weapons/weapon_launcher.hpp"
#include "tests/gameplay/opponents_fixture.hpp"

namespace {

using engine::GameObject;
using engine::Vector3;

class WeaponHelpersTest : public opponentstest::OpponentsTest {
 protected:
  void TearDown() override {
    // Input outlives a single test: if an ASSERT ends one while the button is held, the next would
    // start with a touch already down.
    engine::Input::ReleaseMouseButton(0);
    OpponentsTest::TearDown();
  }
  // Finds live rockets by their Projectile timer and builds a new list on each call. The tests
  // take back() as the newest and front() as the oldest, so they rely on All returning them in
  // order of creation.
  static std::vector<GameObject*> Rockets() {
    std::vector<GameObject*> rockets;
    for (auto* timer : All<gameplay::Projectile>()) rockets.push_back(timer->gameObject());
    return rockets;
  }
};

TEST_F(WeaponHelpersTest, TurretFiresItsRocketsInTurnWhileTheTouchIsHeld) {
  GameObject* turret =
      engine::Templates::Instantiate("Turret", {0, 0, 0}, engine::Quaternion::identity());
  ASSERT_NE(turret, nullptr);
  auto* controller = turret->GetComponent<gameplay::TurretController>();
  ASSERT_EQ(controller->rocketSpawn.size(), 16u);
  controller->delay = 0.05f;
  Seconds(1.0);
  EXPECT_TRUE(Rockets().empty());  // nothing without a touch

  std::vector<Vector3> launchedAt;
  engine::Input::PressMouseButton(0);
  // Seventeen launches are one full round of the 16 spawn points plus one. At a delay of 0.05 s
  // they take about a second, well within a projectile's five, so no rocket expires and upsets the
  // count.
  while (launchedAt.size() < 17) {
    const int before = static_cast<int>(Rockets().size());
    Frames(1);
    auto rockets = Rockets();
    ASSERT_LE(rockets.size(), static_cast<std::size_t>(before + 1));  // one at a time
    if (static_cast<int>(rockets.size()) > before) {
      // Noted in the frame of the launch, before the rocket has flown far, so it can be matched to
      // its spawn point within one unit.
      launchedAt.push_back(rockets.back()->transform()->position());
    }
  }
  engine::Input::ReleaseMouseButton(0);
  for (int i = 0; i < 16; ++i) {
    EXPECT_LT(Vector3::Distance(launchedAt[i], controller->rocketSpawn[i]->transform()->position()),
              1.0f)
        << "rocket " << i;
  }
  // The 17th comes from the first spawn point again, and the rockets fly toward world left.
  EXPECT_LT(Vector3::Distance(launchedAt[16], controller->rocketSpawn[0]->transform()->position()),
            1.0f);
  // The index names the spawn point for the next shot: 17 shots over 16 points leave 17 - 16 = 1.
  EXPECT_EQ(controller->rocketIndex, 1);
  Seconds(0.5);
  EXPECT_LT(Rockets().front()->transform()->position().x, launchedAt.front().x - 1.0f);
}

TEST_F(WeaponHelpersTest, TurretWithFewerSpawnPointsTakesTurnsOverThoseItHas) {
  GameObject* turret =
      engine::Templates::Instantiate("Turret", {0, 0, 0}, engine::Quaternion::identity());
  auto* controller = turret->GetComponent<gameplay::TurretController>();
  controller->rocketSpawn.resize(3);
  // Calling Shoot directly needs neither the touch nor the delay. Over three points the seven
  // shots use 0, 1, 2, 0, 1, 2, 0, which leaves 1 as the next.
  for (int i = 0; i < 7; ++i) controller->Shoot();
  EXPECT_EQ(Rockets().size(), 7u);
  EXPECT_EQ(controller->rocketIndex, 1);
  controller->rocketSpawn.clear();
  controller->Shoot();  // nothing to fire from: nothing fired, nothing broken
  EXPECT_EQ(Rockets().size(), 7u);
}

TEST_F(WeaponHelpersTest, ProjectileGoesFiveSecondsAfterItStarts) {
  auto* go = GameObject::Create("Shell");
  go->AddComponent<gameplay::Projectile>();
  // The Ref turns false once the object is destroyed, whereas the raw pointer could not be tested
  // after that. The two waits bracket the limit at 4.9 s and 5.1 s.
  engine::Ref<GameObject> shell(go);
  Seconds(4.9);
  EXPECT_TRUE(shell);
  Seconds(0.2);
  EXPECT_FALSE(shell);
}

TEST_F(WeaponHelpersTest, FireBreatherFiresForAsLongAsItIsActive) {
  auto* bullet = GameObject::Create("Flame");
  // Inactive before it gets its collider and body, so the model for the shots takes no part in the
  // physics itself.
  bullet->SetActive(false);
  bullet->AddComponent<engine::SphereCollider>()->radius = 0.1f;
  bullet->AddComponent<engine::Rigidbody>()->useGravity = false;
  auto* gun = GameObject::Create("Breather");
  auto* launcher = gun->AddComponent<kits::WeaponLauncher>();
  launcher->projectile = bullet;
  launcher->fireRate = 5.0f;
  gun->AddComponent<gameplay::FireBreatherController>()->gun = launcher;
  Seconds(2.0);
  // Five shots a second for 2 s make 10, with no button pressed.
  EXPECT_EQ(launcher->shotsFired(), 10);
  gun->GetComponent<gameplay::FireBreatherController>()->SetEnabled(false);
  Seconds(1.0);
  EXPECT_EQ(launcher->shotsFired(), 10);
}

TEST_F(WeaponHelpersTest, MuzzleEffectsFlashWithEachShotForTheirShareOfTheDelay) {
  auto* gun = GameObject::Create("Gun");
  auto* controller = gun->AddComponent<gameplay::GunController>();
  auto* flash = GameObject::Create("Flash");
  auto* light = GameObject::Create("Light")->AddComponent<engine::Light>();
  controller->FireParticle = flash;
  controller->fireLight = light;
  controller->audio = gun->AddComponent<engine::AudioSource>();
  controller->delay = 0.5f;
  controller->effectsDisplayTime = 0.2f;  // on for 0.1 s of every shot
  Seconds(0.2);
  // The test never switches the flash off itself, so finding it inactive shows that the controller
  // does so before any shot.
  EXPECT_FALSE(flash->activeSelf());
  EXPECT_FALSE(light->enabled());

  engine::Input::PressMouseButton(0);
  ASSERT_TRUE(Until([&] { return flash->activeSelf(); }, 1.0));
  EXPECT_TRUE(light->enabled());
  // Looks at 0.05 s and then 0.15 s after the flash, either side of the 0.1 s it stays on. The
  // next shot is due 0.5 s after the first, about 0.35 s later, within the limit given to Until.
  Seconds(0.05);
  EXPECT_TRUE(flash->activeSelf());
  Seconds(0.1);
  EXPECT_FALSE(flash->activeSelf());
  EXPECT_FALSE(light->enabled());
  ASSERT_TRUE(Until([&] { return flash->activeSelf(); }, 0.5));  // the next shot
  engine::Input::ReleaseMouseButton(0);
  // Twice the delay: long enough for the current flash to run out and for another shot to show if
  // firing went on after the release.
  Seconds(1.0);
  EXPECT_FALSE(flash->activeSelf());
}

}  // namespace
