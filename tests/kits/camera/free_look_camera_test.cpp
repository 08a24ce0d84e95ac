// The free-look rig orbits its target by the look axes and never leaves its camera inside a
// building: on a scripted orbit round a box the camera stays outside it.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/registry.hpp"
#include "engine/input/input.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "kits/camera/free_look_camera.hpp"
#include "tests/kits/kits_fixture.hpp"

namespace {

using engine::Vector3;

class FreeLookTest : public kitstest::KitsTest {
 protected:
  void SetUp() override {
    KitsTest::SetUp();
    player = engine::GameObject::Create("Player");
    auto* go = engine::GameObject::Create("Main Camera");
    rig = go->AddComponent<kits::FreeLookCamera>();
    rig->target = engine::Ref<engine::GameObject>(player);
  }
  [[nodiscard]] Vector3 CameraAt() const { return rig->transform()->position(); }
  engine::GameObject* player = nullptr;
  kits::FreeLookCamera* rig = nullptr;
};

TEST_F(FreeLookTest, InTheOpenItStandsItsDistanceBehindThePivotAndIsTheMainCamera) {
  Frames(1);
  EXPECT_TRUE(rig->gameObject()->CompareTag("MainCamera"));
  const Vector3 pivot = rig->pivotOffset;
  EXPECT_NEAR((CameraAt() - pivot).magnitude(), rig->distance, 1e-3f);
  EXPECT_LT(CameraAt().z, 0.0f);  // behind, looking forward
  EXPECT_GT(Vector3::Dot(rig->transform()->forward(), (pivot - CameraAt()).normalized()), 0.999f);
}

TEST_F(FreeLookTest, TheLookAxesOrbitAndTiltStaysInItsRange) {
  engine::Input::SetAxis("Mouse X", 1.0f);
  engine::Input::SetAxis("Mouse Y", -1.0f);
  Seconds(1.0);
  EXPECT_NEAR(rig->yaw(), rig->turnSpeed, 3.0f);
  EXPECT_NEAR(rig->tilt(), rig->tiltMax, 1e-3f);
  engine::Input::SetAxis("Mouse Y", 1.0f);
  Seconds(3.0);
  EXPECT_NEAR(rig->tilt(), rig->tiltMin, 1e-3f);
}

TEST_F(FreeLookTest, TheCameraNeverEndsInsideABoxOnAScriptedOrbit) {
  // A block 3 m behind the player's pivot and beside it, and the ground below.
  auto* block = StaticBox("Block", {1.5f, 2.0f, -3.0f}, {3, 4, 2});
  Ground();
  rig->readInput = false;
  const Vector3 lo = block->transform()->position() - block->size * 0.5f;
  const Vector3 hi = block->transform()->position() + block->size * 0.5f;
  int pulledIn = 0;
  for (int step = 0; step < 144; ++step) {
    rig->Orbit(5.0f, step < 72 ? 1.0f : -1.5f);
    Frames(1);
    const Vector3 c = CameraAt();
    const bool inside =
        c.x > lo.x && c.x < hi.x && c.y > lo.y && c.y < hi.y && c.z > lo.z && c.z < hi.z;
    EXPECT_FALSE(inside) << "step " << step << " at " << c.x << ", " << c.y << ", " << c.z;
    EXPECT_GT(c.y, 0.0f) << "step " << step;  // nor under the ground
    if ((c - rig->pivotOffset).magnitude() < rig->distance - 0.1f) ++pulledIn;
  }
  EXPECT_GT(pulledIn, 5);  // the block did stand in the way on part of the orbit
}

TEST_F(FreeLookTest, TheFollowedBodyDoesNotPullTheCameraIn) {
  player->AddComponent<engine::CapsuleCollider>()->center = {0, 1, 0};
  player->AddComponent<engine::Rigidbody>()->isKinematic = true;
  rig->readInput = false;
  rig->Orbit(0.0f, 40.0f);
  Frames(2);
  EXPECT_NEAR((CameraAt() - rig->pivotOffset).magnitude(), rig->distance, 1e-3f);
}

// Following a part of a body (a robot's head): the body it belongs to does not pull the camera in
// either, even when the head leans out ahead of the body's capsule, whether a rigid body carries
// the capsule or the body is a static one moved by hand.
TEST_F(FreeLookTest, TheBodyOfAFollowedPartDoesNotPullTheCameraIn) {
  for (bool rigid : {true, false}) {
    SCOPED_TRACE(rigid ? "rigid body" : "static body");
    if (!rigid) {
      engine::Object::DestroyImmediate(player);
      player = engine::GameObject::Create("Player");
    }
    auto* capsule = player->AddComponent<engine::CapsuleCollider>();
    capsule->center = {0, 1.6f, 0};
    capsule->height = 3.2f;
    capsule->radius = 0.8f;
    if (rigid) player->AddComponent<engine::Rigidbody>()->isKinematic = true;
    auto* head = engine::GameObject::Create("Head");
    head->transform()->SetParent(player->transform(), false);
    head->transform()->SetLocalPosition({0, 2.4f, 1.2f});  // leaning out ahead in a run
    rig->target = engine::Ref<engine::GameObject>(head);
    rig->pivotOffset = {0, 0.4f, 0};  // just above the head, level with the capsule's top
    rig->readInput = false;
    rig->Orbit(0.0f, -rig->tilt());  // level: the camera looks along the ground
    Frames(2);
    const Vector3 pivot = head->transform()->position() + rig->pivotOffset;
    EXPECT_NEAR((CameraAt() - pivot).magnitude(), rig->distance, 1e-3f);
  }
}

// Scene data names the layers that pull the camera in: with only the city's walls ("Default"), a
// car or robot that passes behind the followed body (its own layer) leaves the camera where it
// is, where before it pulled the camera into the player's back; a wall still does.
TEST_F(FreeLookTest, OnlyTheCollisionLayersPullTheCameraIn) {
  const engine::FieldEntry* field =
      engine::Registry::Find("FreeLookCamera")->FindField("collisionLayers");
  ASSERT_NE(field, nullptr);
  engine::FieldContext ctx{"scene.json", "Rig", "collisionLayers", nullptr};
  for (const nlohmann::json& bad : {nlohmann::json("Default"), nlohmann::json::array({"Nowhere"}),
                                    nlohmann::json::array({32})}) {
    EXPECT_TRUE(field->read(*rig, bad, ctx).has_value()) << bad.dump();
  }
  ASSERT_FALSE(field->read(*rig, nlohmann::json::array({"Default"}), ctx).has_value());
  EXPECT_EQ(rig->collisionLayers.value, 1u);

  rig->readInput = false;
  auto* robot = StaticBox("Robot", {0, 2.0f, -3.0f}, {2, 4, 2});
  robot->gameObject()->SetLayer(11);
  Frames(1);
  EXPECT_NEAR((CameraAt() - rig->pivotOffset).magnitude(), rig->distance, 1e-3f);
  robot->gameObject()->SetLayer(0);
  Frames(1);
  EXPECT_LT((CameraAt() - rig->pivotOffset).magnitude(), rig->distance - 1.0f);
}

// A wall right behind the player pulls the camera into the player's back: within
// `hideTargetWithin` the body's meshes are hidden rather than seen from inside, and they show
// again once the camera has room; a mesh that was off before stays off.
TEST_F(FreeLookTest, PulledInCloseItHidesTheFollowedBodyUntilItHasRoomAgain) {
  player->AddComponent<engine::Rigidbody>()->isKinematic = true;
  auto* head = engine::GameObject::Create("Head");
  head->transform()->SetParent(player->transform(), false);
  head->transform()->SetLocalPosition({0, 2.4f, 0});
  auto* back = engine::GameObject::Create("Back");
  back->transform()->SetParent(player->transform(), false);
  auto* shown = back->AddComponent<engine::MeshRenderer>();
  auto* off = head->AddComponent<engine::MeshRenderer>();
  off->SetEnabled(false);
  rig->target = engine::Ref<engine::GameObject>(head);
  rig->hideTargetWithin = 2.0f;
  rig->readInput = false;
  Frames(1);
  EXPECT_TRUE(shown->enabled()) << "in the open";

  auto* wall = StaticBox("Wall", {0, 3.0f, -1.5f}, {6, 6, 0.5f});
  Frames(1);
  ASSERT_LT((CameraAt() - head->transform()->position() - rig->pivotOffset).magnitude(), 2.0f);
  EXPECT_FALSE(shown->enabled());
  engine::Object::DestroyImmediate(wall->gameObject());
  Frames(1);
  EXPECT_TRUE(shown->enabled());
  EXPECT_FALSE(off->enabled());

  // Turning the rig off shows the body too.
  StaticBox("Wall", {0, 3.0f, -1.5f}, {6, 6, 0.5f});
  Frames(1);
  ASSERT_FALSE(shown->enabled());
  rig->SetEnabled(false);
  EXPECT_TRUE(shown->enabled());
}

}  // namespace
