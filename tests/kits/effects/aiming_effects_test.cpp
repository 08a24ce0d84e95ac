// The flashlight's pool of light lands where its beam meets a wall and dims with distance, and
// switches with its button; the crosshair marks what the main camera looks at only when it is a
// target (or part of one).
#include <gtest/gtest.h>

#include "engine/input/input.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/light.hpp"
#include "engine/ui/canvas_renderer.hpp"
#include "engine/ui/image.hpp"
#include "kits/effects/crosshair.hpp"
#include "kits/effects/flashlight.hpp"
#include "tests/kits/kits_fixture.hpp"

namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

class AimingEffectsTest : public kitstest::KitsTest {};

TEST_F(AimingEffectsTest, TheFlashlightLightsTheWallItPointsAtAndSwitchesWithItsButton) {
  StaticBox("Wall", {0, 1, 10}, {10, 4, 1});  // its face at z = 9.5
  auto* holder = GameObject::Create("Torch");
  holder->transform()->SetPosition({0, 1, 0});
  auto* pool = GameObject::Create("Pool");
  auto* light = pool->AddComponent<engine::Light>();
  light->type = engine::LightType::Point;
  auto* torch = holder->AddComponent<kits::Flashlight>();
  torch->beam = engine::Ref<GameObject>(pool);
  Frames(2);
  ASSERT_TRUE(torch->hitting());
  EXPECT_NEAR(torch->spot().z, 9.5f, 0.05f);
  EXPECT_LT(pool->transform()->position().z, 9.5f) << "in front of the wall, to light it";
  EXPECT_GT(pool->transform()->position().z, 8.5f);
  const float onWall = light->intensity;

  // Turned away from the wall, the beam ends at its range, wider and dimmer.
  holder->transform()->SetRotation(Quaternion::Euler(0, 180, 0));
  Frames(1);
  EXPECT_FALSE(torch->hitting());
  EXPECT_NEAR(pool->transform()->position().z, -torch->range + 0.5f, 0.05f);
  EXPECT_LT(light->intensity, onWall);
  EXPECT_GT(light->range, torch->spotRadius + 1.0f);

  engine::Input::PressButton("Flashlight");
  Frames(2);
  EXPECT_FALSE(light->enabled());
  engine::Input::ReleaseButton("Flashlight");
  engine::Input::PressButton("Flashlight");
  Frames(3);
  EXPECT_TRUE(light->enabled());
}

TEST_F(AimingEffectsTest, TheCrosshairMarksTargetsAndTheirPartsButNotScenery) {
  auto* eye = GameObject::Create("Main Camera");
  eye->SetTag("MainCamera");
  eye->AddComponent<engine::Camera>();
  eye->transform()->SetPosition({0, 1, 0});

  // A robot whose only collider is on its arm, straight ahead; a wall to the right.
  auto* robot = GameObject::Create("Robot");
  robot->SetTag("RobotAI");
  robot->transform()->SetPosition({0, 1, 12});
  auto* arm = StaticBox("Arm", {0, 1, 12}, {1, 1, 1});
  arm->transform()->SetParent(robot->transform(), true);
  StaticBox("Wall", {12, 1, 0}, {1, 4, 4});

  auto* canvas = Canvas();
  auto* mark = Widget(canvas, "Crosshair", {640, 360}, {32, 32});
  auto* image = mark->AddComponent<engine::Image>();
  auto* crosshair = mark->AddComponent<kits::Crosshair>();
  Frames(2);
  EXPECT_EQ(crosshair->target(), robot);
  EXPECT_EQ(image->color, crosshair->targetColor);
  EXPECT_NEAR(mark->GetComponent<engine::RectTransform>()->sizeDelta.x, 32 * crosshair->targetScale,
              1e-3f);

  eye->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
  Frames(2);
  EXPECT_EQ(crosshair->target(), nullptr) << "a wall is no target";
  EXPECT_EQ(image->color, crosshair->normalColor);
  EXPECT_NEAR(mark->GetComponent<engine::RectTransform>()->sizeDelta.x, 32.f, 1e-3f);
}

TEST_F(AimingEffectsTest, AimedFromAGunTheMarkMovesToWhereTheGunPoints) {
  auto* eye = GameObject::Create("Main Camera");
  eye->SetTag("MainCamera");
  eye->AddComponent<engine::Camera>();
  eye->transform()->SetPosition({0, 2, -4});
  // The gun stands right of the camera and points a little left, at a box 10 m ahead.
  auto* gun = GameObject::Create("Gun");
  gun->transform()->SetPositionAndRotation({1, 1.5f, 0}, Quaternion::Euler(0, -5.7f, 0));
  auto* box = StaticBox("Box", {0, 1.5f, 10}, {4, 3, 1});
  box->gameObject()->SetTag("Enemy");
  auto* mark = Widget(Canvas(), "Crosshair", {640, 360}, {32, 32});
  mark->AddComponent<engine::Image>();
  auto* crosshair = mark->AddComponent<kits::Crosshair>();
  crosshair->aimFrom = engine::Ref<GameObject>(gun);
  Frames(3);
  EXPECT_EQ(crosshair->target(), box->gameObject());
  // Where the gun's ray meets the box, as the camera sees it.
  engine::RaycastHit hit;
  ASSERT_TRUE(
      engine::Physics::Raycast(gun->transform()->position(), gun->transform()->forward(), hit));
  const Vector3 seen =
      eye->GetComponent<engine::Camera>()->WorldToScreenPoint(hit.point, 1280, 720);
  auto placed = engine::CanvasRenderer::Locate(*mark, {1280, 720});
  ASSERT_TRUE(placed);
  EXPECT_NEAR(placed->rect.x + placed->rect.width / 2, seen.x, 1.0f);
  EXPECT_NEAR(placed->rect.y + placed->rect.height / 2, seen.y, 1.0f);
  EXPECT_LT(seen.y, 360.0f) << "below the middle: the gun is lower than the camera";
}

}  // namespace
