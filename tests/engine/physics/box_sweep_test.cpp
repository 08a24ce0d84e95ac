// A sphere swept against a box in closed form, checked against Bullet's general cast of the same
// two shapes (the answer sphere casts gave before boxes were solved directly).
#include "engine/physics/box_sweep.hpp"

#include <gtest/gtest.h>

#include <btBulletCollisionCommon.h>

#include <cmath>
#include <optional>
#include <random>
#include <string>

namespace {

using engine::detail::SweepSphereBox;

struct Sweep {
  btVector3 start;
  btVector3 direction;
  btScalar length;
  btScalar radius;
};

struct Found {
  btScalar distance;
  btVector3 normal;
  btVector3 point;
};

// Bullet's own cast: the sphere swept through a world holding nothing but the box.
std::optional<Found> BulletSweep(const Sweep& sweep, const btTransform& pose, btBoxShape& box) {
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher(&configuration);
  btDbvtBroadphase broadphase;
  btCollisionWorld world(&dispatcher, &broadphase, &configuration);
  btCollisionObject object;
  object.setCollisionShape(&box);
  object.setWorldTransform(pose);
  world.addCollisionObject(&object);
  btSphereShape sphere(sweep.radius);
  const btTransform from(btQuaternion::getIdentity(), sweep.start);
  const btTransform to(btQuaternion::getIdentity(), sweep.start + sweep.direction * sweep.length);
  btCollisionWorld::ClosestConvexResultCallback result(from.getOrigin(), to.getOrigin());
  world.convexSweepTest(&sphere, from, to, result);
  world.removeCollisionObject(&object);
  if (!result.hasHit()) return std::nullopt;
  return Found{result.m_closestHitFraction * sweep.length, result.m_hitNormalWorld.normalized(),
               result.m_hitPointWorld};
}

std::optional<Found> ClosedForm(const Sweep& sweep, const btTransform& pose,
                                const btBoxShape& box) {
  auto hit = SweepSphereBox(sweep.start, sweep.direction, sweep.length, sweep.radius, pose,
                            box.getHalfExtentsWithoutMargin(), box.getMargin());
  if (!hit) return std::nullopt;
  return Found{hit->distance, hit->normal, hit->point};
}

btTransform Pose(btVector3 at, btScalar yaw = 0, btScalar pitch = 0, btScalar roll = 0) {
  btQuaternion q;
  q.setEulerZYX(roll, yaw, pitch);
  return btTransform(q, at);
}

TEST(BoxSweepTest, MeetsBoxesWhereBulletsGeneralCastDoes) {
  const btScalar quarter = SIMD_PI / 4;
  struct Row {
    const char* name;
    btTransform pose;
    btVector3 half;
    Sweep sweep;
    std::optional<btScalar> distance;  // expected, within 2 mm; nothing: a miss
    bool byHand = true;                // false: no figure worked out, Bullet's answer stands
  };
  // A car's look-ahead (0.7 m sphere a metre up) against a parked car 1.9 x 1.5 x 4.4 m.
  const btVector3 car(0.95f, 0.75f, 2.2f);
  const Row rows[] = {
      {"the car ahead, face on", Pose({0, 0.8f, 10}), car, {{0, 1, 0}, {0, 0, 1}, 20, 0.7f}, 7.1f},
      {"too short a reach", Pose({0, 0.8f, 10}), car, {{0, 1, 0}, {0, 0, 1}, 7.0f, 0.7f}, {}},
      {"a car in the next lane", Pose({2.7f, 0.8f, 10}), car, {{0, 1, 0}, {0, 0, 1}, 20, 0.7f}, {}},
      {"a car's corner, only just",
       Pose({1.7f, 0.8f, 10}),
       car,
       {{0, 1, 0}, {0, 0, 1}, 20, 0.7f},
       {}},
      {"a car turned across the road",
       Pose({0, 0.8f, 10}, quarter),
       car,
       {{0, 1, 0}, {0, 0, 1}, 20, 0.7f},
       {},
       false},
      {"a car turned, beside the road",
       Pose({3.2f, 0.8f, 10}, quarter),
       car,
       {{0, 1, 0}, {0, 0, 1}, 20, 0.7f},
       {},
       false},
      {"a car behind", Pose({0, 0.8f, -10}), car, {{0, 1, 0}, {0, 0, 1}, 20, 0.7f}, {}},
      {"touching and closing in",
       Pose({0, 0.8f, 2.5f}),
       car,
       {{0, 1, 0}, {0, 0, 1}, 20, 0.7f},
       0.0f},
      {"touching and moving off",
       Pose({0, 0.8f, -2.5f}),
       car,
       {{0, 1, 0}, {0, 0, 1}, 20, 0.7f},
       {}},
      {"down on a slab",
       Pose({0, -0.5f, 0}),
       {50, 0.5f, 50},
       {{3, 5, 3}, {0, -1, 0}, 10, 0.5f},
       4.5f},
      {"along a slab, above it",
       Pose({0, -0.5f, 0}),
       {50, 0.5f, 50},
       {{-20, 0.6f, 0}, {1, 0, 0}, 40, 0.5f},
       {}},
      {"over a tilted crate's edge",
       Pose({0, 0, 6}, 0.3f, 0.4f, 0.2f),
       {0.5f, 0.5f, 0.5f},
       {{0.3f, 1.1f, 0}, {0, 0, 1}, 12, 0.3f},
       {},
       false},
  };
  for (const Row& row : rows) {
    btBoxShape box(row.half);
    auto ours = ClosedForm(row.sweep, row.pose, box);
    auto bullet = BulletSweep(row.sweep, row.pose, box);
    ASSERT_EQ(ours.has_value(), bullet.has_value()) << row.name;
    if (row.byHand) {
      ASSERT_EQ(ours.has_value(), row.distance.has_value()) << row.name;
      if (ours) {
        EXPECT_NEAR(ours->distance, *row.distance, 2e-3f) << row.name;
      }
    }
    if (!ours || !bullet) continue;
    EXPECT_NEAR(ours->distance, bullet->distance, 2e-3f) << row.name;
    EXPECT_GT(ours->normal.dot(bullet->normal), 0.999f) << row.name;
    EXPECT_LT((ours->point - bullet->point).length(), 1e-2f) << row.name;
  }
}

// Boxes of every shape and turn, sweeps from every side: both casts agree on what is hit and
// where. Bullet stops closing in within a millimetre of the box, so sweeps that only graze it
// (the gap closes slowly) may differ a little more, or disagree whether the sphere touches.
TEST(BoxSweepTest, AgreesWithBulletOnRandomBoxesAndSweeps) {
  std::mt19937 random(7);
  auto uniform = [&](float lo, float hi) {
    return std::uniform_real_distribution<float>(lo, hi)(random);
  };
  int hits = 0;
  int grazes = 0;
  for (int i = 0; i < 400; ++i) {
    const btVector3 half(uniform(0.1f, 3), uniform(0.1f, 3), uniform(0.1f, 3));
    const btTransform pose = Pose({uniform(-2, 2), uniform(-2, 2), uniform(-2, 2)}, uniform(-3, 3),
                                  uniform(-1.5f, 1.5f), uniform(-3, 3));
    btVector3 start(uniform(-8, 8), uniform(-8, 8), uniform(-8, 8));
    // Aimed near the box, so that most sweeps meet it and many meet an edge or a corner.
    btVector3 aim = pose.getOrigin() + btVector3(uniform(-3, 3), uniform(-3, 3), uniform(-3, 3));
    const btVector3 direction = (aim - start).normalized();
    const Sweep sweep{start, direction, uniform(2, 20), uniform(0.05f, 1.0f)};
    btBoxShape box(half);
    auto ours = ClosedForm(sweep, pose, box);
    auto bullet = BulletSweep(sweep, pose, box);
    const std::string name = "sweep " + std::to_string(i);
    if (ours.has_value() != bullet.has_value()) {
      // Only a graze: the one that hit found the sphere's path barely reaching the box.
      const Found& hit = ours ? *ours : *bullet;
      EXPECT_LT(std::fabs(direction.dot(hit.normal)), 0.1f) << name;
      ++grazes;
      continue;
    }
    if (!ours) continue;
    ++hits;
    const btScalar closing = std::fabs(direction.dot(ours->normal));
    const btScalar tolerance = closing > 0.1f ? 2e-3f / closing : 0.05f;
    EXPECT_NEAR(ours->distance, bullet->distance, tolerance) << name;
    if (closing > 0.1f) {
      EXPECT_GT(ours->normal.dot(bullet->normal), 0.99f) << name;
    }
  }
  EXPECT_GT(hits, 150);
  EXPECT_LT(grazes, 10);
}

}  // namespace
