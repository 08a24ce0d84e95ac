/*
 * Checks how the colliders of a scene are gathered into one list of triangles in world space. The
 * tests build colliders, collect them in a single call and read back vertices, indices and parts,
 * where a part marks the run of triangles that came from one collider. They cover the shape and
 * winding of the triangles, which colliders are passed over, and what becomes of faulty mesh
 * indices.
 */
#include "engine/physics/static_geometry.hpp"

#include <gtest/gtest.h>

#include "tests/engine/physics/physics_fixture.hpp"

namespace {

using engine::Quaternion;
using engine::Vector3;

class StaticGeometryTest : public enginetest::PhysicsTest {};

// Every triangle faces away from the shape's centre.
void ExpectOutward(const engine::StaticGeometry& g, const engine::StaticGeometry::Part& part,
                   Vector3 center) {
  for (std::size_t t = part.firstTriangle; t < part.firstTriangle + part.triangleCount; ++t) {
    Vector3 a = g.vertices[g.indices[3 * t]];
    Vector3 b = g.vertices[g.indices[3 * t + 1]];
    Vector3 c = g.vertices[g.indices[3 * t + 2]];
    // The order of the corners decides which way the cross product points. Seen from the centre of
    // a convex shape, the middle of a triangle lies outward, so a positive dot product means that
    // the triangle faces out.
    Vector3 normal = Vector3::Cross(b - a, c - a);
    if (normal.sqrMagnitude() < 1e-10f) continue;  // the poles of round shapes
    Vector3 middle = (a + b + c) / 3.0f;
    EXPECT_GT(Vector3::Dot(normal, middle - center), 0.0f) << "triangle " << t;
  }
}

TEST_F(StaticGeometryTest, SceneryComesAsOutwardFacingWorldTriangles) {
  StaticBox("Block", {10, 1, 0}, {2, 2, 4}, Quaternion::Euler(0, 90, 0));
  auto* pillar = engine::GameObject::Create("Pillar");
  pillar->transform()->SetPosition({0, 0, 5});
  auto* capsule = pillar->AddComponent<engine::CapsuleCollider>();
  // Direction 0 lays the capsule along x, so its triangles have been turned from the upright pose
  // and must still face outward.
  capsule->direction = 0;
  auto* ball = engine::GameObject::Create("Ball");
  ball->transform()->SetPosition({-5, 2, 0});
  ball->AddComponent<engine::SphereCollider>()->radius = 1.5f;

  engine::StaticGeometry g = engine::CollectStaticGeometry();
  ASSERT_EQ(g.parts.size(), 3u);
  EXPECT_EQ(g.parts[0].triangleCount, 12u);
  EXPECT_EQ(g.triangleCount(), g.indices.size() / 3);
  // The block turned by 90 degrees about y reaches 2 along x and 1 along z from its centre.
  float maxX = -1e9f, maxZ = -1e9f;
  // The parts come in the order of creation, so the first 8 vertices are the corners of the block.
  // Its long side of 4 turns from z to x: 10 + 2 = 12, and 0 + 1 = 1 along z.
  for (std::size_t i = 0; i < 8; ++i) {
    maxX = std::max(maxX, g.vertices[i].x);
    maxZ = std::max(maxZ, g.vertices[i].z);
  }
  EXPECT_NEAR(maxX, 12.0f, 1e-4f);
  EXPECT_NEAR(maxZ, 1.0f, 1e-4f);
  ExpectOutward(g, g.parts[0], {10, 1, 0});
  ExpectOutward(g, g.parts[1], {0, 0, 5});
  ExpectOutward(g, g.parts[2], {-5, 2, 0});
  // The ball is the last part, so its triangles run to the end of the list.
  for (std::size_t t = g.parts[2].firstTriangle; t < g.triangleCount(); ++t) {
    EXPECT_LE(Vector3::Distance(g.vertices[g.indices[3 * t]], {-5, 2, 0}), 1.5f + 1e-4f);
  }
}

TEST_F(StaticGeometryTest, BodiesTriggersDisabledAndMaskedCollidersAreLeftOut) {
  Ground();
  Cube("Car", {0, 3, 0});
  // From here on each collider has one reason to be left out: a trigger, a disabled component, an
  // inactive object. The car before them is left out for its body. Ground and roof remain, and the
  // mask for layer 0 then drops the roof on layer 9.
  StaticBox("Zone", {5, 0, 0}, {2, 2, 2})->isTrigger = true;
  StaticBox("Off", {8, 0, 0}, {2, 2, 2})->SetEnabled(false);
  auto* hidden = StaticBox("Hidden", {9, 0, 0}, {2, 2, 2});
  hidden->gameObject()->SetActive(false);
  auto* roof = StaticBox("Roof", {0, 10, 0}, {4, 1, 4});
  roof->gameObject()->SetLayer(9);

  engine::StaticGeometry all = engine::CollectStaticGeometry();
  ASSERT_EQ(all.parts.size(), 2u);
  EXPECT_EQ(all.parts[1].layer, 9);
  engine::StaticGeometry groundOnly = engine::CollectStaticGeometry(engine::LayerMask{1u << 0});
  ASSERT_EQ(groundOnly.parts.size(), 1u);
  EXPECT_EQ(groundOnly.triangleCount(), 12u);
}

TEST_F(StaticGeometryTest, MeshTrianglesWithBadIndicesAreLeftOut) {
  auto* go = engine::GameObject::Create("Ramp");
  go->transform()->SetPosition({0, 1, 0});
  auto* mesh = go->AddComponent<engine::MeshCollider>();
  mesh->vertices = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {1, 0, 1}};
  // The third triangle names vertex 7 of a mesh with 4 vertices. It must go alone, leaving the two
  // sound ones.
  mesh->triangles = {0, 1, 2, 2, 1, 3, 0, 1, 7};
  engine::StaticGeometry g = engine::CollectStaticGeometry();
  ASSERT_EQ(g.triangleCount(), 2u);
  // Index 5 is the last corner of the second triangle, vertex 3 at (1, 0, 1), which the object's
  // position lifts to (1, 1, 1).
  EXPECT_EQ(g.vertices[g.indices[5]], (Vector3{1, 1, 1}));
}

}  // namespace
