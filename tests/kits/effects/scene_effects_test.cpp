// Small scene effects: a flickering light stays within its range and settles when disabled; the
// menu camera turns round its target in real time, even with the game paused.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/core/time.hpp"
#include "engine/render/light.hpp"
#include "kits/effects/light_flicker.hpp"
#include "kits/effects/menu_orbit_camera.hpp"
#include "tests/kits/kits_fixture.hpp"

namespace {

using engine::Vector3;

class SceneEffectsTest : public kitstest::KitsTest {};

TEST_F(SceneEffectsTest, AFlickeringLightDipsWithinItsAmountAndSettlesWhenDisabled) {
  auto* go = engine::GameObject::Create("Torch");
  auto* light = go->AddComponent<engine::Light>();
  light->intensity = 2.0f;
  auto* flicker = go->AddComponent<kits::LightFlicker>();
  flicker->amount = 0.4f;
  std::set<float> seen;
  for (int i = 0; i < 120; ++i) {
    Frames(1);
    EXPECT_GE(light->intensity, 2.0f * 0.6f - 1e-4f);
    EXPECT_LE(light->intensity, 2.0f + 1e-4f);
    seen.insert(light->intensity);
  }
  EXPECT_GT(seen.size(), 10u);  // about 12 new values a second over 2 s
  flicker->SetEnabled(false);
  Frames(1);
  EXPECT_EQ(light->intensity, 2.0f);
}

TEST_F(SceneEffectsTest, TheMenuCameraTurnsRoundItsTargetEvenWhilePaused) {
  auto* robot = engine::GameObject::Create("Robot");
  robot->transform()->SetPosition({3, 0, 4});
  auto* go = engine::GameObject::Create("MenuCamera");
  auto* orbit = go->AddComponent<kits::MenuOrbitCamera>();
  orbit->target = engine::Ref<engine::GameObject>(robot);
  orbit->degreesPerSecond = 90.0f;
  engine::Time::SetTimeScale(0.0f);
  const double start = engine::Time::unscaledTime();
  while (engine::Time::unscaledTime() - start < 1.0 - 1e-6) Frames(1);
  EXPECT_NEAR(orbit->angle(), 90.0f, 3.0f);
  const Vector3 offset = go->transform()->position() - robot->transform()->position();
  EXPECT_NEAR(std::hypot(offset.x, offset.z), orbit->distance, 1e-3f);
  EXPECT_NEAR(offset.y, orbit->height, 1e-3f);
  EXPECT_LT(offset.x, -5.0f);  // a quarter turn from behind: to the target's left
  const Vector3 look =
      (robot->transform()->position() + Vector3::up() - go->transform()->position()).normalized();
  EXPECT_GT(Vector3::Dot(go->transform()->forward(), look), 0.999f);
}

}  // namespace
