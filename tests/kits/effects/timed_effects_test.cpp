// Effects the game spawns: the timed spawner keeps its delay, interval, count and lifetime; hits
// spark where they land and only when hard; a fire burns out and fades before it goes; a muzzle
// flash dies down within its time; and the effect templates come up showing particles.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "engine/core/object.hpp"
#include "engine/data/templates.hpp"
#include "engine/effects/particle_system.hpp"
#include "engine/render/light.hpp"
#include "kits/effects/effect_spawner.hpp"
#include "kits/effects/fire.hpp"
#include "kits/effects/impact_effect.hpp"
#include "kits/effects/muzzle_flash.hpp"
#include "kits/pedestrians/commotion.hpp"
#include "tests/kits/kits_fixture.hpp"

namespace {

using engine::GameObject;
using engine::Vector3;

// Steps simulated time past each effect's deadlines and checks what exists, shines or emits
// between them. Effects come either from inactive originals made here, whose copies are counted by
// their "(Clone)" names, or from the templates in the source tree. Waits within a test add up, so
// changing one shifts the moment of every later check.
class TimedEffectsTest : public kitstest::KitsTest {
 protected:
  void SetUp() override {
    KitsTest::SetUp();
    engine::Templates::SetFolder(
        (std::filesystem::path(ROBOCITY_SOURCE_DIR) / "assets" / "templates").string());
  }
  // An inactive object to copy, as a template's prototype is.
  static GameObject* Original(const std::string& name) {
    auto* go = GameObject::Create(name);
    go->SetActive(false);
    return go;
  }
  // Goes through transforms to reach the game objects; the full name must match, so the original
  // itself is not counted.
  static int Copies(const std::string& name) {
    int n = 0;
    for (auto* go : engine::Object::FindObjectsOfType<engine::Transform>()) {
      if (go->gameObject()->name() == name + "(Clone)") ++n;
    }
    return n;
  }
};

TEST_F(TimedEffectsTest, TheSpawnerKeepsItsDelayIntervalCountAndLifetime) {
  GameObject* puff = Original("Puff");
  auto* spawner = GameObject::Create("Chimney")->AddComponent<kits::EffectSpawner>();
  spawner->effect = engine::Ref<GameObject>(puff);
  spawner->delay = 0.5f;
  spawner->interval = 0.25f;
  spawner->count = 3;
  spawner->lifetime = 0.6f;
  // Just short of the 0.5 s delay.
  Seconds(0.45);
  EXPECT_EQ(Copies("Puff"), 0);
  Seconds(0.1);  // 0.55
  EXPECT_EQ(Copies("Puff"), 1);
  // Spawns fall at 0.5, 0.75 and 1.0 s. The first copy lasts until 1.1 s, so at 1.05 s all three
  // are alive together.
  Seconds(0.5);  // 1.05: the third at 1.0
  EXPECT_EQ(spawner->spawned(), 3);
  EXPECT_EQ(Copies("Puff"), 3);
  // At 2.05 s even the last copy, due to go at 1.6 s, is gone.
  Seconds(1.0);  // no fourth, and each went after its lifetime
  EXPECT_EQ(spawner->spawned(), 3);
  EXPECT_EQ(Copies("Puff"), 0);
  // Enabled again, it runs its count again.
  spawner->SetEnabled(false);
  spawner->SetEnabled(true);
  Seconds(0.55);
  // The delay starts over, so 0.55 s brings one spawn; the total carries on from 3 rather than
  // starting again.
  EXPECT_EQ(spawner->spawned(), 4);
}

TEST_F(TimedEffectsTest, AHardHitSparksAtTheContactFacingBackAndASoftOneDoesNot) {
  Ground();
  GameObject* sparks = Original("Sparks");
  // The threshold of 3 m/s lies between the two speeds used below, 8 and 0.5.
  auto drop = [&](const std::string& name, Vector3 at, float speed) {
    auto* go = GameObject::Create(name);
    go->transform()->SetPosition(at);
    go->AddComponent<engine::SphereCollider>()->radius = 0.2f;
    go->AddComponent<engine::Rigidbody>()->SetVelocity({0, -speed, 0});
    auto* impact = go->AddComponent<kits::ImpactEffect>();
    impact->effect = engine::Ref<GameObject>(sparks);
    impact->destroyOnImpact = true;
    impact->minimumSpeed = 3.0f;
    return impact;
  };
  drop("Bullet", {5, 1, 0}, 8.0f);
  // Its 0.2 m sphere starts 2 cm above the ground, so the fall adds little: at 9.81 m/s² it lands
  // at about 0.8 m/s, still under the threshold.
  drop("Pebble", {-5, 0.22f, 0}, 0.5f);
  Seconds(0.3);
  ASSERT_EQ(Copies("Sparks"), 1);
  GameObject* burst = GameObject::Find("Sparks(Clone)");
  EXPECT_NEAR(burst->transform()->position().x, 5.0f, 0.2f);
  EXPECT_NEAR(burst->transform()->position().y, 0.0f, 0.2f);
  EXPECT_GT(Vector3::Dot(burst->transform()->up(), Vector3::up()), 0.99f)
      << "sprays off the ground";
  EXPECT_EQ(GameObject::Find("Bullet"), nullptr) << "a bullet ends with its impact";
  EXPECT_NE(GameObject::Find("Pebble"), nullptr);
  // This point is 10 m from where the bullet landed.
  EXPECT_NE(kits::Commotion::Near({5, 0, 10}), nullptr) << "an impact is heard around it";
  Seconds(1.0);
  EXPECT_EQ(Copies("Sparks"), 0);
}

TEST_F(TimedEffectsTest, AFireBurnsItsTimeThenFadesAndGoes) {
  GameObject* fire =
      engine::Templates::Instantiate("Fire", {0, 0, 0}, engine::Quaternion::identity());
  ASSERT_NE(fire, nullptr);
  auto* blaze = fire->GetComponent<kits::Fire>();
  // Shortened before any frame runs: it burns until 2 s and fades until 3 s.
  blaze->burnTime = 2.0f;
  blaze->fadeTime = 1.0f;
  auto* flames =
      fire->transform()->Find("Flames")->gameObject()->GetComponent<engine::ParticleSystem>();
  auto* glow = fire->transform()->Find("Glow")->gameObject()->GetComponent<engine::Light>();
  // Tells whether the fire still exists; the raw pointer could not be used for that once it is
  // destroyed.
  const engine::Ref<GameObject> kept(fire);
  Seconds(1.0);
  EXPECT_TRUE(blaze->burning());
  EXPECT_GT(flames->particleCount(), 10);
  EXPECT_GT(glow->intensity, 0.5f);
  Seconds(1.5);  // out at 2 s, half faded
  EXPECT_FALSE(blaze->burning());
  EXPECT_FALSE(flames->isEmitting());
  EXPECT_NEAR(glow->intensity, 1.0f, 0.15f) << "half of its steady 2";
  // 3.1 s, just past the end of the fade, so the glow is exactly zero.
  Seconds(0.6);
  EXPECT_EQ(glow->intensity, 0.0f);
  Seconds(0.8);  // 3.9 s: its smoke (2.5 s a puff) still drifts
  EXPECT_TRUE(kept);
  // 4.6 s: a puff let out as the fire went out at 2 s lasts 2.5 s, until 4.5 s.
  Seconds(0.7);
  EXPECT_FALSE(kept) << "gone once its last puff died";
}

TEST_F(TimedEffectsTest, AMuzzleFlashDiesDownWithinItsTimeAndVariesInSize) {
  // Both start outside the sizes expected, so the first shot replaces them.
  float smallest = 10.0f;
  float largest = 0.0f;
  for (int shot = 0; shot < 8; ++shot) {
    GameObject* flash =
        engine::Templates::Instantiate("MuzzleFlash", {0, 1, 0}, engine::Quaternion::identity());
    ASSERT_NE(flash, nullptr);
    auto* light = flash->GetComponent<engine::Light>();
    auto* look = flash->GetComponent<kits::MuzzleFlash>();
    const float scale = flash->transform()->localScale().x;
    EXPECT_GE(scale, look->minScale - 1e-4f);
    EXPECT_LE(scale, look->maxScale + 1e-4f);
    smallest = std::min(smallest, scale);
    largest = std::max(largest, scale);
    // Read before any frame runs, so the flash must be lit as soon as it is instantiated.
    EXPECT_GT(light->intensity, 2.0f);
    Seconds(look->duration + 0.02);
    EXPECT_EQ(light->intensity, 0.0f);
    engine::Object::Destroy(flash);
    Frames(1);
  }
  // Eight shots of one fixed size would pass the range checks above; only the spread shows that
  // the size varies.
  EXPECT_GT(largest - smallest, 0.1f);
}

TEST_F(TimedEffectsTest, EffectTemplatesComeUpShowingParticles) {
  for (const char* name : {"ImpactSparks", "MuzzleFlash", "Fire"}) {
    SCOPED_TRACE(name);
    GameObject* effect =
        engine::Templates::Instantiate(name, {0, 1, 0}, engine::Quaternion::identity());
    ASSERT_NE(effect, nullptr);
    Frames(2);
    int alive = 0;
    // Adds up the whole hierarchy, since an effect may keep its particle systems on children, as
    // the fire does with its flames.
    for (auto* system : effect->GetComponentsInChildren<engine::ParticleSystem>()) {
      alive += system->particleCount();
    }
    EXPECT_GT(alive, 0);
  }
  // A template can show particles and still have logged an error while loading, so the log is
  // checked as well.
  for (const auto& line : log->Lines()) {
    EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
  }
}

}  // namespace
