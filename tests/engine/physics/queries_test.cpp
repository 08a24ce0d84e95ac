// Ray casts, sphere casts and overlap queries.
#include <gtest/gtest.h>

#include "tests/engine/physics/physics_fixture.hpp"

namespace {

using engine::LayerMask;
using engine::Physics;
using engine::Quaternion;
using engine::RaycastHit;
using engine::Vector3;

// These tests build small scenes with the fixture's builders, cast rays and spheres or run overlap
// queries on them, and compare the answers with figures worked out from the shapes' sizes and
// places. The colliders are mostly axis-aligned and placed so that the order along a ray, and each
// distance, can be read off their coordinates. Where a collider is changed between two queries,
// the test syncs the transforms or runs frames before it asks again.
class QueriesTest : public enginetest::PhysicsTest {};

TEST_F(QueriesTest, RayOnASlopeReportsPointNormalDistanceAndCollider) {
  // A ramp tilted by 30 degrees about z, its top surface through the origin.
  auto* ramp = StaticBox("Ramp", {0, 0, 0}, {20, 0.0001f, 20}, Quaternion::Euler(0, 0, 30));
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 10, 0}, Vector3::down(), hit));
  EXPECT_EQ(hit.collider, ramp);
  EXPECT_EQ(hit.gameObject(), ramp->gameObject());
  // The slab is only 0.0001 thick, so its top face crosses the ray about 0.00006 above the origin.
  // That is well inside the tolerance, so the distance is 10 and the height 0.
  EXPECT_NEAR(hit.distance, 10.0f, 1e-3f);
  EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);
  // Turning straight up, (0, 1, 0), by 30 degrees about z gives (-sin 30, cos 30, 0), about (-0.5,
  // 0.866, 0). The minus sign pins down which way a positive angle turns.
  float s = std::sin(30 * engine::Mathf::Deg2Rad), c = std::cos(30 * engine::Mathf::Deg2Rad);
  EXPECT_NEAR(hit.normal.x, -s, 1e-3f);
  EXPECT_NEAR(hit.normal.y, c, 1e-3f);
  EXPECT_NEAR(hit.normal.z, 0.0f, 1e-3f);
  // Too short a ray misses.
  EXPECT_FALSE(Physics::Raycast({0, 10, 0}, Vector3::down(), 9.9f));
}

TEST_F(QueriesTest, LayerMasksAndTriggersDecideWhatARaySees) {
  // The boxes are stacked under one downward ray: Hidden's top is at 9.5, Mist's at 8.5, Roof's at
  // 5.5 and the ground's at 0. Whatever the mask or trigger setting leaves out, the next one down
  // must answer.
  Ground();
  auto* roof = StaticBox("Roof", {0, 5, 0}, {4, 1, 4});
  roof->gameObject()->SetLayer(8);
  auto* mist = StaticBox("Mist", {0, 8, 0}, {4, 1, 4});
  mist->isTrigger = true;
  auto* hidden = StaticBox("Hidden", {0, 9, 0}, {4, 1, 4});
  hidden->gameObject()->SetLayer(2);  // "Ignore Raycast"
  struct Row {
    const char* name;
    LayerMask layers;
    engine::QueryTriggerInteraction triggers;
    const char* expected;
  };
  // Mist shares layer 0 with the ground, so the "ground only" row must also ignore triggers or
  // Mist would answer first. The default layers skip Hidden on layer 2, which only the row with
  // every layer sees.
  const Row rows[] = {
      {"default", Physics::kDefaultRaycastLayers, engine::QueryTriggerInteraction::UseGlobal,
       "Mist"},
      {"no triggers", Physics::kDefaultRaycastLayers, engine::QueryTriggerInteraction::Ignore,
       "Roof"},
      {"ground only", LayerMask{1u << 0}, engine::QueryTriggerInteraction::Ignore, "Ground"},
      {"every layer", Physics::kAllLayers, engine::QueryTriggerInteraction::UseGlobal, "Hidden"},
      {"roof layer", LayerMask::GetMask(), engine::QueryTriggerInteraction::Collide, ""},
  };
  for (const Row& row : rows) {
    RaycastHit hit;
    bool found =
        Physics::Raycast({0, 20, 0}, Vector3::down(), hit, 100.0f, row.layers, row.triggers);
    // The hit is read only when the cast found something.
    EXPECT_EQ(found ? hit.gameObject()->name() : std::string(), row.expected) << row.name;
  }
  // UseGlobal follows this switch, so the same default cast that met Mist above now passes through
  // it to the roof.
  Physics::SetQueriesHitTriggers(false);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 20, 0}, Vector3::down(), hit));
  EXPECT_EQ(hit.gameObject()->name(), "Roof");
  // Every hit, nearest first.
  auto all = Physics::RaycastAll({0, 20, 0}, Vector3::down(), 100.0f, Physics::kAllLayers,
                                 engine::QueryTriggerInteraction::Collide);
  // Collide in the call itself overrides the global switch, still off here, so Mist is back in the
  // list. The names are compared unsorted because nearest first is part of what is tested.
  std::vector<std::string> names;
  for (const auto& h : all) names.push_back(h.gameObject()->name());
  EXPECT_EQ(names, (std::vector<std::string>{"Hidden", "Mist", "Roof", "Ground"}));
}

TEST_F(QueriesTest, RaysTellTheCollidersOfOneBodyApart) {
  auto* car = Cube("Car", {0, 0, 0});
  car->useGravity = false;
  auto* roofObject = engine::GameObject::Create("Roof rack");
  roofObject->transform()->SetParent(car->transform(), false);
  // The rack spans 0.5 to 1.5 in height, resting on the cube's top face, so a ray from above meets
  // it first.
  roofObject->transform()->SetLocalPosition({0, 1, 0});
  roofObject->SetLayer(8);
  auto* rack = roofObject->AddComponent<engine::BoxCollider>();
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 10, 0}, Vector3::down(), hit));
  EXPECT_EQ(hit.collider, rack);
  EXPECT_EQ(hit.rigidbody(), car);
  // Only layer 0 is asked for, so the rack on layer 8 is passed over although it belongs to the
  // same body: layers count per collider, not per body. The cube's top is at 0.5, hence 10 - 0.5 =
  // 9.5.
  ASSERT_TRUE(Physics::Raycast({0, 10, 0}, Vector3::down(), hit, 100.0f, LayerMask{1u}));
  EXPECT_EQ(hit.collider, car->GetComponent<engine::BoxCollider>());
  EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
}

TEST_F(QueriesTest, OverlapSphereNamesEachColliderOrEachObjectOnce) {
  Ground();
  auto* car = Cube("Car", {0, 0.5f, 0});
  // The wheels have no Rigidbody of their own, so they count as colliders of the car's body.
  for (float x : {-0.4f, 0.4f}) {
    auto* wheel = engine::GameObject::Create("Wheel");
    wheel->transform()->SetParent(car->transform(), false);
    wheel->transform()->SetLocalPosition({x, -0.3f, 0});
    wheel->AddComponent<engine::SphereCollider>()->radius = 0.2f;
  }
  auto* policeman = Cube("Policeman", {3, 0.5f, 0});
  policeman->gameObject()->SetLayer(9);
  StaticBox("Far", {30, 0.5f, 0}, {1, 1, 1});

  auto colliders = Physics::OverlapSphere({0, 1, 0}, 5.0f);
  EXPECT_EQ(colliders.size(), 5u);  // ground, the car's three, the policeman
  // Sorting brings equal pointers side by side, which adjacent_find needs to notice a repeat.
  std::sort(colliders.begin(), colliders.end());
  EXPECT_EQ(std::adjacent_find(colliders.begin(), colliders.end()), colliders.end());

  auto objects = Physics::OverlapSphere({0, 1, 0}, 5.0f, Physics::kAllLayers,
                                        engine::QueryTriggerInteraction::UseGlobal,
                                        engine::OverlapEach::Object);
  std::vector<std::string> names;
  for (auto* c : objects) {
    // Any of the car's three colliders may stand for it, so the name comes from the body. The
    // ground has no body and gives its own object's name.
    engine::Rigidbody* body = c->attachedRigidbody();
    names.push_back(body ? body->gameObject()->name() : c->gameObject()->name());
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Car", "Ground", "Policeman"}));

  // The policeman's cube has its top at y = 1, so this probe is centred on that face. The next one
  // is 6.5 from the cube's side with a radius of 0.5, and the last reaches down only to y = 9.
  EXPECT_TRUE(Physics::CheckSphere({3, 1, 0}, 0.6f, LayerMask{1u << 9}));
  EXPECT_FALSE(Physics::CheckSphere({10, 1, 0}, 0.5f, LayerMask{1u << 9}));
  EXPECT_FALSE(Physics::CheckSphere({0, 10, 0}, 1.0f));
}

TEST_F(QueriesTest, ProximityTestAtTwentyUnits) {
  auto* player = Cube("Player", {0, 0, 0});
  player->useGravity = false;
  player->gameObject()->SetLayer(10);
  // A mask holds one bit per layer, so the shift must match the number given to SetLayer.
  LayerMask playerLayer{1u << 10};
  // The cube reaches 0.5 towards the probe: 19 and 21 units away from its face.
  EXPECT_TRUE(Physics::CheckSphere({19.5f, 0, 0}, 20.0f, playerLayer));
  EXPECT_FALSE(Physics::CheckSphere({21.5f, 0, 0}, 20.0f, playerLayer));
}

TEST_F(QueriesTest, SphereCastStopsWhereTheSphereTouches) {
  auto* ceiling = StaticBox("Ceiling", {0, 3.5f, 0}, {10, 1, 10});
  ceiling->gameObject()->SetLayer(11);
  RaycastHit hit;
  ASSERT_TRUE(Physics::SphereCast({0, 1, 0}, 0.5f, Vector3::up(), hit, 5.0f, LayerMask{1u << 11}));
  EXPECT_EQ(hit.collider, ceiling);
  // The distance is how far the sphere's centre travels, not how far off the contact is: the
  // underside is at y = 3, the centre starts at 1 and stops a radius short, 3 - 1 - 0.5 = 1.5. A
  // reach of 1 therefore misses below.
  EXPECT_NEAR(hit.distance, 1.5f, 0.02f);
  EXPECT_NEAR(hit.point.y, 3.0f, 0.02f);
  EXPECT_NEAR(hit.normal.y, -1.0f, 1e-2f);
  EXPECT_FALSE(Physics::SphereCast({0, 1, 0}, 0.5f, Vector3::up(), hit, 1.0f, LayerMask{1u << 11}));
  EXPECT_FALSE(Physics::SphereCast({0, 1, 0}, 0.5f, Vector3::up(), hit, 5.0f, LayerMask{1u}));
}

// A sweep from the front of a car: what it is told to leave out (the car's body with its colliders,
// or a lone collider's object) is passed through to the next thing along.
TEST_F(QueriesTest, SphereCastPassesThroughTheObjectItIgnores) {
  auto* car = StaticBox("Car", {0, 1, 0}, {2, 1.5f, 4});
  // With a body on the car, its box and the wheel added below belong together; kinematic keeps it
  // from falling.
  car->gameObject()->AddComponent<engine::Rigidbody>()->isKinematic = true;
  auto* wheel = engine::GameObject::Create("Wheel");
  wheel->transform()->SetParent(car->transform());
  wheel->transform()->SetLocalPosition({0, 0, 3});
  wheel->AddComponent<engine::SphereCollider>()->radius = 0.5f;
  auto* post = StaticBox("Post", {0, 1, 10}, {1, 2, 1});
  StaticBox("Wall", {0, 1, 20}, {4, 2, 1});
  Physics::SyncTransforms();
  struct Row {
    const char* name;
    float fromZ;
    const engine::GameObject* ignore;
    const char* expected;
  };
  // Along z the car ends at 2, the wheel spans 2.5 to 3.5, the post starts at 9.5 and the wall at
  // 19.5. Leaving out only the car's own box would stop the second row at the wheel. Starting from
  // 5 clears the car altogether, and the post shows that an object without a body can be ignored
  // too.
  const Row rows[] = {{"nothing left out", -6, nullptr, "Car"},
                      {"the car's body and its wheel", -6, car->gameObject(), "Post"},
                      {"nothing left out, past the car", 5, nullptr, "Post"},
                      {"a lone collider", 5, post->gameObject(), "Wall"}};
  for (const Row& row : rows) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::SphereCast({0, 1, row.fromZ}, 0.4f, Vector3::forward(), hit, 40.0f,
                                    Physics::kDefaultRaycastLayers,
                                    engine::QueryTriggerInteraction::UseGlobal, row.ignore))
        << row.name;
    EXPECT_EQ(hit.gameObject()->name(), row.expected) << row.name;
  }
}

TEST_F(QueriesTest, CrouchingHalvesTheCapsule) {
  auto* robot = engine::GameObject::Create("Robot");
  auto* capsule = robot->AddComponent<engine::CapsuleCollider>();
  capsule->height = 2.0f;
  capsule->radius = 0.3f;
  capsule->center = {0, 1, 0};
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 10, 0}, Vector3::down(), hit));
  EXPECT_NEAR(hit.point.y, 2.0f, 1e-3f);
  // Height and centre are halved together so the foot stays at 0: the capsule goes from 0..2 to
  // 0..1. Halving the height alone would leave it floating at 0.5..1.5.
  capsule->height /= 2.0f;
  capsule->center /= 2.0f;
  Physics::SyncTransforms();
  ASSERT_TRUE(Physics::Raycast({0, 10, 0}, Vector3::down(), hit));
  EXPECT_NEAR(hit.point.y, 1.0f, 1e-3f);
  // A scaled object scales its capsule.
  robot->transform()->SetLocalScale({2, 2, 2});
  Physics::SyncTransforms();
  ASSERT_TRUE(Physics::Raycast({0, 10, 0}, Vector3::down(), hit));
  EXPECT_NEAR(hit.point.y, 2.0f, 1e-3f);
  // Doubled, the radius is 0.6, so 0.7 off the axis misses and 0.5 hits. Unscaled, at 0.3, both
  // would miss.
  EXPECT_FALSE(Physics::Raycast({0.7f, 10, 0}, Vector3::down(), 20.0f));
  EXPECT_TRUE(Physics::Raycast({0.5f, 10, 0}, Vector3::down(), 20.0f));
}

TEST_F(QueriesTest, MeshCityGroundIsHitOnItsTriangles) {
  auto* street = engine::GameObject::Create("Street");
  auto* mesh = street->AddComponent<engine::MeshCollider>();
  // The first triangle lies flat at y = 0; the second shares its slanting edge and rises to 2 at
  // the far corner. At (9, 9) its height is 2 * (9 + 9) / 20 = 1.8.
  mesh->vertices = {{-10, 0, -10}, {-10, 0, 10}, {10, 0, -10}, {10, 2, 10}};
  mesh->triangles = {0, 1, 2, 2, 1, 3};
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({-5, 5, -5}, Vector3::down(), hit));
  EXPECT_EQ(hit.triangleIndex, 0);
  EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);
  EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
  ASSERT_TRUE(Physics::Raycast({9, 5, 9}, Vector3::down(), hit));
  EXPECT_EQ(hit.triangleIndex, 1);
  EXPECT_GT(hit.point.y, 1.0f);
}

}  // namespace

namespace {

TEST_F(QueriesTest, ARobotBodyCrouchesOnItsCapsuleAndChangesLayerAtRunTime) {
  Ground();
  auto* robot = engine::GameObject::Create("Robot");
  auto* capsule = robot->AddComponent<engine::CapsuleCollider>();
  capsule->center = {0, 1, 0};
  auto* body = robot->AddComponent<engine::Rigidbody>();
  // Without this the upright capsule could topple, and its top would no longer be at 2.
  body->freezeRotation = true;
  Frames(30);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 10, 0}, Vector3::down(), hit));
  EXPECT_NEAR(hit.point.y, 2.0f, 0.02f);
  capsule->height /= 2.0f;
  capsule->center /= 2.0f;
  Frames(10);
  ASSERT_TRUE(Physics::Raycast({0, 10, 0}, Vector3::down(), hit));
  EXPECT_EQ(hit.rigidbody(), body);
  EXPECT_NEAR(hit.point.y, 1.0f, 0.02f);
  // The capsule's foot is at the object's origin before and after crouching, so the body should
  // neither sink nor hop.
  EXPECT_NEAR(robot->transform()->position().y, 0.0f, 0.02f);
  // Moved to a layer that passes through the ground, the body falls.
  Physics::IgnoreLayerCollision(0, 12);
  // The body is already resting on the ground, so the new layer has to take effect on a contact
  // that exists, not just on later ones.
  robot->SetLayer(12);
  Frames(30);
  EXPECT_LT(robot->transform()->position().y, -0.5f);
}

}  // namespace

namespace {

TEST_F(QueriesTest, ShortRaysFindTheTopOfAStreetLongSlabEverywhere) {
  // A character's ground probe: 0.1 m above a 400 m slab, reaching 0.12 m down.
  StaticBox("Street", {0, -0.5f, 0}, {400, 1, 400});
  int missed = 0;
  for (int i = 0; i < 200; ++i) {
    // The uneven steps spread the origins over x from -30 to about 44 and z from 0 to about 121,
    // well inside the slab's 200 each way. Each ray has just 0.02 m to spare.
    const Vector3 origin{0.37f * static_cast<float>(i) - 30.0f, 0.1f,
                         0.61f * static_cast<float>(i)};
    if (!Physics::Raycast(origin, Vector3::down(), 0.12f)) ++missed;
  }
  EXPECT_EQ(missed, 0);
}

}  // namespace
