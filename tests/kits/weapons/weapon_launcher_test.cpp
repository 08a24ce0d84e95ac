// The launcher paces its shots (rate and burst), and each projectile flies from the muzzle
// through its shooter, carrying the owner and target tags, to what lies ahead.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/registry.hpp"
#include "engine/core/time.hpp"
#include "engine/input/input.hpp"
#include "kits/pedestrians/commotion.hpp"
#include "kits/weapons/damage_base.hpp"
#include "kits/weapons/weapon_launcher.hpp"
#include "tests/kits/kits_fixture.hpp"

namespace {

using engine::Vector3;

// A damage rule of the test's own: notes what it struck.
class StrikeNote : public kits::DamageBase {
 public:
  // Only the names are kept, so a test can compare the whole list: a hit on the shooter would show
  // up as an extra "Shooter" entry.
  void OnCollisionEnter(const engine::Collision& c) override {
    struck.push_back(c.gameObject->name());
  }
  std::vector<std::string> struck;
};

ROBOCITY_REGISTER(StrikeNote, t) {
  t.Base<kits::DamageBase>();
}

class LauncherTest : public kitstest::KitsTest {
 protected:
  void SetUp() override {
    KitsTest::SetUp();
    shooter = engine::GameObject::Create("Shooter");
    // The gun sits at the centre of this box, so each shot starts inside its own shooter's
    // collider and would strike it at once if the launcher did not let it through.
    shooter->AddComponent<engine::BoxCollider>()->size = {2, 2, 2};
    auto* gun = engine::GameObject::Create("Gun");
    gun->transform()->SetParent(shooter->transform(), false);
    launcher = gun->AddComponent<kits::WeaponLauncher>();

    bullet = engine::GameObject::Create("Bullet");
    // The prototype is switched off before it gets its collider and body, so it takes no part in
    // the scene itself; what flies is a copy, found by the name "Bullet(Clone)".
    bullet->SetActive(false);
    bullet->AddComponent<engine::SphereCollider>()->radius = 0.1f;
    auto* body = bullet->AddComponent<engine::Rigidbody>();
    body->useGravity = false;
    body->mass = 0.1f;
    bullet->AddComponent<StrikeNote>();
    launcher->projectile = engine::Ref<engine::GameObject>(bullet);
  }
  // Calls Shoot every frame for `seconds` of game time.
  void HoldTrigger(double seconds) {
    // The small amount taken off keeps rounding in the summed frame times from adding one more
    // frame, and with it one more call to Shoot, at the very end.
    const double until = engine::Time::time() + seconds - 1e-6;
    while (engine::Time::time() < until) {
      launcher->Shoot();
      Frames(1);
    }
  }
  engine::GameObject* shooter = nullptr;
  engine::GameObject* bullet = nullptr;
  kits::WeaponLauncher* launcher = nullptr;
};

struct PaceRow {
  const char* name;
  float fireRate;
  int burstCount;
  double seconds;
  // The total once any burst has run out. At 4 a second for 1.99 s the shots fall at 0, 0.25 and
  // so on to 1.75, which makes 8; at 1 a second with bursts of three, 1.5 s has room for the
  // bursts at 0 and 1, which makes 6.
  int shots;
};

class LauncherPace : public LauncherTest, public ::testing::WithParamInterface<PaceRow> {};

TEST_P(LauncherPace, FiresAtItsRateHoweverOftenItIsAsked) {
  const PaceRow& row = GetParam();
  launcher->fireRate = row.fireRate;
  launcher->burstCount = row.burstCount;
  launcher->burstInterval = 0.1f;
  // The last row holds for 0.001 s, which is a single frame and a single call, yet the whole burst
  // of three must still come out.
  HoldTrigger(row.seconds);
  Seconds(1.0);  // a burst runs to its end after the trigger is let go
  EXPECT_EQ(launcher->shotsFired(), row.shots);
}

INSTANTIATE_TEST_SUITE_P(Rates, LauncherPace,
                         ::testing::Values(PaceRow{"FourASecondForTwoSeconds", 4.f, 1, 1.99, 8},
                                           PaceRow{"TenASecondForOneSecond", 10.f, 1, 0.99, 10},
                                           PaceRow{"BurstsOfThreeEverySecond", 1.f, 3, 1.5, 6},
                                           PaceRow{"ABurstAskedOnce", 1.f, 3, 0.001, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LauncherTest, TheShotCarriesOwnerAndTargetsAndPassesThroughTheShooter) {
  StaticBox("Wall", {0, 0, 10}, {4, 4, 1});
  launcher->TargetTag = {"RobotAI", "PoliceCar"};
  launcher->projectileSpeed = 40.0f;
  launcher->lifetime = 2.0f;
  ASSERT_TRUE(launcher->Shoot());
  EXPECT_FALSE(launcher->Shoot());  // not ready yet
  auto* shot = engine::GameObject::Find("Bullet(Clone)");
  ASSERT_NE(shot, nullptr);
  auto* damage = shot->GetComponent<StrikeNote>();
  EXPECT_EQ(damage->Owner.Get(), shooter);
  EXPECT_EQ(damage->TargetTag, (std::vector<std::string>{"RobotAI", "PoliceCar"}));
  // The prototype keeps its own settings.
  EXPECT_EQ(bullet->GetComponent<StrikeNote>()->Owner.Get(), nullptr);

  Seconds(0.5);  // about 20 m at 40 m/s; the wall is 9.5 m away
  EXPECT_EQ(damage->struck, (std::vector<std::string>{"Wall"}));
  // With the 0.5 s above this makes 2.1 s, just past the lifetime of 2. The damage pointer must
  // not be used after this step, since the shot it belongs to is gone.
  Seconds(1.6);
  EXPECT_EQ(engine::GameObject::Find("Bullet(Clone)"), nullptr);  // its lifetime is over
}

TEST_F(LauncherTest, WithoutAProjectileItSaysSoAndFiresNothing) {
  launcher->projectile = {};
  EXPECT_FALSE(launcher->Shoot());
  EXPECT_EQ(launcher->shotsFired(), 0);
  // One refused call writes exactly one error line, and the shot counter stays where it was.
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_NE(Errors()[0].find("no projectile"), std::string::npos);
}

TEST_F(LauncherTest, AFireButtonShootsWhileHeldAndAShotIsACommotion) {
  launcher->fireButton = "Fire";
  launcher->fireRate = 5.0f;
  Seconds(0.5);
  EXPECT_EQ(launcher->shotsFired(), 0);
  engine::Input::PressButton("Fire");
  Seconds(1.0);
  // At 5 a second the shots fall at about 0, 0.2, 0.4, 0.6 and 0.8 s after the press. The count
  // must then stand still once the button is released.
  EXPECT_EQ(launcher->shotsFired(), 5);
  EXPECT_NE(kits::Commotion::Near({10, 0, 0}), nullptr) << "the shots are heard";
  engine::Input::ReleaseButton("Fire");
  Seconds(1.0);
  EXPECT_EQ(launcher->shotsFired(), 5);
}

}  // namespace
