// Moves made by code reach the physics world: scenery moved on its own or with a parent, a
// collider moved on its body, and a body teleported with its triggers.
#include <gtest/gtest.h>

#include <functional>

#include "engine/class_state.hpp"
#include "tests/engine/physics/physics_fixture.hpp"

namespace {

using engine::Physics;
using engine::Quaternion;
using engine::RaycastHit;
using engine::Vector3;

class MovesTest : public enginetest::PhysicsTest {
 protected:
  // What a ray straight down at `x` hits first, by name ("" for nothing).
  static std::string HitBelow(float x, float z = 0.0f) {
    RaycastHit hit;
    if (!Physics::Raycast({x, 20, z}, Vector3::down(), hit)) return "";
    return hit.gameObject()->name();
  }
  static float TopBelow(float x, float z = 0.0f) {
    RaycastHit hit;
    return Physics::Raycast({x, 20, z}, Vector3::down(), hit) ? hit.point.y : -1.0f;
  }
};

TEST_F(MovesTest, SceneryFollowsEveryWayItsTransformCanChange) {
  // A 2 m sign 3 m up a pole on a base, all at the origin. Each row moves or resizes it one way
  // between two frames; the next frame's rays see it at its new place and size, and not at the
  // old one.
  using engine::Transform;
  struct Row {
    const char* name;
    std::function<void(Transform* base, Transform* pole, Transform* sign, Transform* other)> move;
    Vector3 at;  // where a ray from above finds the sign
    float top;
  };
  const Row rows[] = {
      {"its own position",
       [](auto*, auto*, auto* sign, auto*) {
         sign->SetPosition({10, 3, 0});
       },
       {10, 0, 0},
       4},
      {"its local position",
       [](auto*, auto*, auto* sign, auto*) {
         sign->SetLocalPosition({10, 3, 0});
       },
       {10, 0, 0},
       4},
      {"its parent's position",
       [](auto*, auto* pole, auto*, auto*) {
         pole->SetPosition({10, 0, 0});
       },
       {10, 0, 0},
       4},
      {"its grandparent's rotation",
       [](auto* base, auto*, auto*, auto*) {
         base->Rotate({0, 0, 90});
       },
       {-3, 0, 0},
       1},
      {"its parent's scale",
       [](auto*, auto* pole, auto*, auto*) {
         pole->SetLocalScale({1, 2, 1});
       },
       {0, 0, 0},
       8},
      {"a new parent, local place kept",
       [](auto*, auto*, auto* sign, auto* other) { sign->SetParent(other, false); },
       {10, 0, 0},
       4},
      {"a new parent moved after",
       [](auto*, auto*, auto* sign, auto* other) {
         sign->SetParent(other, true);
         other->Translate({0, 0, 5}, true);
       },
       {0, 0, 5},
       4},
  };
  for (const Row& row : rows) {
    engine::ResetAllClassState();
    auto* base = engine::GameObject::Create("Base")->transform();
    auto* pole = engine::GameObject::Create("Pole")->transform();
    pole->SetParent(base, false);
    auto* sign = engine::GameObject::Create("Sign");
    sign->transform()->SetParent(pole, false);
    sign->transform()->SetLocalPosition({0, 3, 0});
    sign->AddComponent<engine::BoxCollider>()->size = {2, 2, 2};
    auto* other = engine::GameObject::Create("Other")->transform();
    other->SetPosition({10, 0, 0});
    Frames(2);
    ASSERT_NEAR(TopBelow(0), 4.0f, 1e-3f) << row.name;
    row.move(base, pole, sign->transform(), other);
    Frames(1);
    EXPECT_EQ(HitBelow(row.at.x, row.at.z), "Sign") << row.name;
    EXPECT_NEAR(TopBelow(row.at.x, row.at.z), row.top, 1e-3f) << row.name;
    if (!(row.at == Vector3::zero())) EXPECT_EQ(HitBelow(0), "") << row.name;
  }
}

TEST_F(MovesTest, AColliderOnABodyMovesWithItsOwnObjectAndWithTheBody) {
  // A floating car with a roof rack on a child object.
  auto* car = Cube("Car", {0, 0, 0});
  car->useGravity = false;
  car->isKinematic = true;
  auto* rack = engine::GameObject::Create("Rack")->transform();
  rack->SetParent(car->transform(), false);
  rack->SetLocalPosition({0, 1, 0});
  rack->gameObject()->AddComponent<engine::BoxCollider>();
  Frames(2);
  EXPECT_NEAR(TopBelow(0), 1.5f, 1e-3f);
  // The rack slides to the back of the car: the body's shape changes with it.
  rack->SetLocalPosition({0, 1, -3});
  Frames(1);
  EXPECT_NEAR(TopBelow(0), 0.5f, 1e-3f);
  EXPECT_NEAR(TopBelow(0, -3), 1.5f, 1e-3f);
  // The car drives on and turns: the rack goes with it.
  car->transform()->SetPositionAndRotation({20, 0, 0}, Quaternion::Euler(0, 180, 0));
  Frames(1);
  EXPECT_EQ(HitBelow(0, -3), "");
  EXPECT_NEAR(TopBelow(20, 3), 1.5f, 1e-3f);
  EXPECT_NEAR(TopBelow(20, 0), 0.5f, 1e-3f);
}

TEST_F(MovesTest, ATeleportedBodyAndItsTriggerAreWhereTheyWentAtOnce) {
  auto* robot = Cube("Robot", {0, 0, 0});
  robot->useGravity = false;
  auto* reach = engine::GameObject::Create("Reach")->transform();
  reach->SetParent(robot->transform(), false);
  reach->SetLocalPosition({0, 0, 3});
  reach->gameObject()->AddComponent<engine::SphereCollider>()->isTrigger = true;
  Frames(2);
  EXPECT_EQ(HitBelow(0, 3), "Reach");
  // In the same frame as a query that already looked at the scene, the teleport is seen at once.
  robot->MovePosition({30, 0, 0});
  EXPECT_EQ(HitBelow(30, 0), "Robot");
  EXPECT_EQ(HitBelow(30, 3), "Reach");
  EXPECT_EQ(HitBelow(0, 3), "");
  robot->MoveRotation(Quaternion::Euler(0, 90, 0));
  EXPECT_EQ(HitBelow(33, 0), "Reach");
  // Without its body the trigger is scenery of its own; a body again, it goes with it again.
  robot->SetEnabled(false);
  reach->SetPosition({0, 0, -10});
  Frames(1);
  EXPECT_EQ(HitBelow(0, -10), "Reach");
  robot->SetEnabled(true);
  EXPECT_EQ(reach->gameObject()->GetComponent<engine::SphereCollider>()->attachedRigidbody(),
            robot);
  robot->MovePosition({-30, 0, 0});
  EXPECT_EQ(HitBelow(0, -10), "");
  EXPECT_EQ(HitBelow(-60, -10), "Reach");
  // Gone with its object, the trigger leaves the body sound.
  engine::Object::DestroyImmediate(reach->gameObject());
  robot->MovePosition({-40, 0, 0});
  EXPECT_EQ(HitBelow(-40, 0), "Robot");
  Frames(2);
  EXPECT_TRUE(Errors().empty());
}

}  // namespace
