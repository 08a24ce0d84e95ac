// The blast pushes the bodies in its radius away from it, harder the nearer they are, and leaves
// bodies beyond the radius and static scenery alone.
#include <gtest/gtest.h>

#include "kits/effects/explosion.hpp"
#include "tests/kits/kits_fixture.hpp"

namespace {

using engine::Vector3;

// Sets off a blast at the origin among crates of known mass and reads their velocities a couple of
// frames later. One test calls the blast directly and checks exact falloff; the other lets it go
// off by itself and follows its lift, its spawned effect and its own removal.
class ExplosionTest : public kitstest::KitsTest {
 protected:
  static engine::Rigidbody* Crate(const std::string& name, Vector3 position) {
    auto* go = engine::GameObject::Create(name);
    go->transform()->SetPosition(position);
    go->AddComponent<engine::BoxCollider>();
    auto* body = go->AddComponent<engine::Rigidbody>();
    body->mass = 10.0f;
    // Without gravity a crate's velocity comes from the blast alone; the lift test switches it
    // back on.
    body->useGravity = false;
    return body;
  }
};

TEST_F(ExplosionTest, PushesBodiesInItsRadiusAwayAndNotBeyond) {
  auto* wall = StaticBox("Wall", {0, 0, 3}, {1, 1, 1});
  auto* near = Crate("Near", {2, 0, 0});
  auto* farther = Crate("Farther", {0, 0, -6});
  auto* beyond = Crate("Beyond", {-12, 0, 0});
  Frames(2);

  auto* go = engine::GameObject::Create("Blast");
  auto* blast = go->AddComponent<kits::Explosion>();
  // Must be off before the first frame, or a second blast would add to the speeds measured below.
  blast->explodeOnStart = false;
  blast->force = 100.0f;
  blast->radius = 10.0f;
  blast->upwardsModifier = 0.0f;
  // Near (2 m) and Farther (6 m) count; Beyond is 12 m out, and the static wall is not counted
  // though only 3 m away.
  EXPECT_EQ(blast->Explode(), 2);
  Frames(2);

  // Away from the centre, with falloff: 100 N s * (1 - 2/10) on 10 kg, and 100 * (1 - 6/10).
  EXPECT_NEAR(near->velocity().x, 8.0f, 0.2f);
  // 40 N s on 10 kg gives 4 m/s, towards -z because the crate lies on that side.
  EXPECT_NEAR(farther->velocity().z, -4.0f, 0.2f);
  EXPECT_EQ(beyond->velocity(), Vector3::zero());
  EXPECT_EQ(wall->transform()->position(), Vector3(0, 0, 3));
}

TEST_F(ExplosionTest, GoesOffByItselfLiftsAndSpawnsItsEffect) {
  Ground();
  auto* crate = Crate("Crate", {3, 0.5f, 0});
  crate->useGravity = true;
  auto* fireball = engine::GameObject::Create("Fireball");
  fireball->SetActive(false);
  Frames(2);

  auto* go = engine::GameObject::Create("Blast");
  auto* blast = go->AddComponent<kits::Explosion>();
  blast->force = 80.0f;
  blast->upwardsModifier = 2.0f;
  blast->lifetime = 1.0f;
  blast->effect = engine::Ref<engine::GameObject>(fireball);
  blast->effectLifetime = 0.5f;
  Frames(2);
  EXPECT_GT(crate->velocity().y, 1.0f);
  EXPECT_GT(crate->velocity().x, 1.0f);
  EXPECT_EQ(engine::GameObject::Find("Fireball(Clone)") != nullptr, true);
  // Outlasts both the effect's 0.5 s and the blast's 1 s.
  Seconds(1.1);
  EXPECT_EQ(engine::GameObject::Find("Fireball(Clone)"), nullptr);
  EXPECT_EQ(engine::GameObject::Find("Blast"), nullptr);
}

}  // namespace
