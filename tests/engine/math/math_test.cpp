/*
 * Checks the engine's quaternion, vector and scalar math against hand-worked values. The cases fix
 * the conventions other code relies on: degrees, the order in which Euler angles apply, the sign
 * of turns, clamping at the ends of an interpolation and the rounding of halves. Each case is
 * independent and shares no state.
 */
#include "engine/math/math.hpp"

#include <gtest/gtest.h>

namespace {

using engine::Mathf;
using engine::Quaternion;
using engine::Vector3;

TEST(Math, EulerAnglesRoundTripThroughQuaternions) {
  const Vector3 rows[] = {{0, 0, 0},    {30, 0, 0},   {0, 45, 0},     {0, 0, 60},
                          {10, 20, 30}, {350, 10, 5}, {80, 200, 300}, {45, 135, 270}};
  for (Vector3 e : rows) {
    Quaternion q = Quaternion::Euler(e);
    Vector3 back = q.eulerAngles();
    // Compares rotations, not angles, because different triples can describe the same rotation and
    // back need not equal e.
    EXPECT_TRUE(Quaternion::Euler(back) == q)
        << e.x << "," << e.y << "," << e.z << " -> " << back.x << "," << back.y << "," << back.z;
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Euler(back), q), 0.0f, 0.05f);
  }
  Vector3 plain = Quaternion::Euler(10, 20, 30).eulerAngles();
  EXPECT_NEAR(plain.x, 10, 1e-3);
  EXPECT_NEAR(plain.y, 20, 1e-3);
  EXPECT_NEAR(plain.z, 30, 1e-3);
}

TEST(Math, RotationsTurnVectorsTheWayTheWorldExpects) {
  // Heading 90 degrees turns forward into right; pitch 90 turns forward down.
  EXPECT_EQ(Quaternion::Euler(0, 90, 0) * Vector3::forward(), Vector3::right());
  EXPECT_EQ(Quaternion::Euler(90, 0, 0) * Vector3::forward(), Vector3::down());
  EXPECT_EQ(Quaternion::AngleAxis(90, Vector3::forward()) * Vector3::right(), Vector3::up());
  // Euler applies z, then x, then y.
  Quaternion q = Quaternion::Euler(30, 60, 90);
  // In a product the rightmost factor acts on the vector first, so the z turn stands last.
  Quaternion composed = Quaternion::AngleAxis(60, Vector3::up()) *
                        Quaternion::AngleAxis(30, Vector3::right()) *
                        Quaternion::AngleAxis(90, Vector3::forward());
  EXPECT_TRUE(q == composed);

  Vector3 dir = Vector3(1, 2, -3).normalized();
  Quaternion look = Quaternion::LookRotation(dir);
  EXPECT_EQ(look * Vector3::forward(), dir);
  EXPECT_NEAR(Vector3::Dot(look * Vector3::up(), dir), 0.0f, 1e-5f);
  // Looking straight up is the degenerate case: forward is parallel to the usual up direction,
  // which leaves the sideways axis undefined.
  EXPECT_TRUE(Quaternion::LookRotation(Vector3::up()) * Vector3::forward() == Vector3::up());
  EXPECT_TRUE(Quaternion::Inverse(look) * look == Quaternion::identity());
  EXPECT_EQ(Quaternion::FromToRotation(Vector3::forward(), dir) * Vector3::forward(), dir);
}

TEST(Math, InterpolationStopsAtItsEnds) {
  Quaternion a = Quaternion::identity();
  Quaternion b = Quaternion::Euler(0, 90, 0);
  EXPECT_NEAR(Quaternion::Angle(a, Quaternion::Slerp(a, b, 0.5f)), 45.0f, 1e-3f);
  // A factor of 2 is clamped to 1, so the result stops at b.
  EXPECT_TRUE(Quaternion::Slerp(a, b, 2.0f) == b);
  EXPECT_NEAR(Quaternion::Angle(a, Quaternion::RotateTowards(a, b, 30.0f)), 30.0f, 1e-3f);
  // The step of 500 degrees exceeds the 90 between a and b, and must not overshoot.
  EXPECT_TRUE(Quaternion::RotateTowards(a, b, 500.0f) == b);

  EXPECT_EQ(Vector3::MoveTowards({0, 0, 0}, {10, 0, 0}, 3), Vector3(3, 0, 0));
  EXPECT_EQ(Vector3::MoveTowards({0, 0, 0}, {1, 0, 0}, 3), Vector3(1, 0, 0));
  EXPECT_EQ(Vector3::Lerp({0, 0, 0}, {10, 0, 0}, 1.5f), Vector3(10, 0, 0));
  // A zero vector has no direction; it stays zero instead of becoming NaN through a division by
  // zero.
  EXPECT_EQ(Vector3::Normalize({0, 0, 0}), Vector3::zero());
  EXPECT_FLOAT_EQ(Vector3::Angle(Vector3::up(), Vector3::right()), 90.0f);
  EXPECT_EQ(Vector3::Cross(Vector3::right(), Vector3::up()), Vector3::forward());
  EXPECT_FLOAT_EQ(Mathf::MoveTowards(5, 0, 2), 3);
  // 10 - 350 is -340, and a full turn added gives 20.
  EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350, 10), 20);
  EXPECT_FLOAT_EQ(Mathf::Clamp01(1.5f), 1);
  EXPECT_TRUE(Mathf::Approximately(0.1f + 0.2f, 0.3f));
  EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
}

}  // namespace

TEST(Math, RoundingTakesHalvesToTheEvenNeighbour) {
  struct Row {
    float value;
    int expected;
  };
  // 54.5 tells this rule from rounding halves away from zero, which would give 55.
  const Row rows[] = {{0.5f, 0},   {1.5f, 2},   {2.5f, 2},  {3.5f, 4},  {54.5f, 54},
                      {-2.5f, -2}, {-3.5f, -4}, {2.51f, 3}, {2.49f, 2}, {-0.4f, 0}};
  for (const Row& row : rows) {
    EXPECT_EQ(engine::Mathf::RoundToInt(row.value), row.expected) << row.value;
    EXPECT_EQ(engine::Mathf::Round(row.value), static_cast<float>(row.expected)) << row.value;
  }
}

TEST(Math, AnglesTurnTheShortWayWithTheirSign) {
  using engine::Mathf;
  using engine::Vector3;
  // The short way is +20, so halfway is 350 + 10 = 360; the result is not wrapped to 0.
  EXPECT_FLOAT_EQ(Mathf::LerpAngle(350.0f, 10.0f, 0.5f), 360.0f);
  // The short way is -20, and a quarter of it gives 10 - 5 = 5.
  EXPECT_FLOAT_EQ(Mathf::LerpAngle(10.0f, 350.0f, 0.25f), 5.0f);
  EXPECT_FLOAT_EQ(Mathf::LerpAngle(0.0f, 90.0f, 2.0f), 90.0f);
  EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward(), Vector3::right(), Vector3::up()), 90.0f,
              1e-4f);
  EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward(), Vector3::left(), Vector3::up()), -90.0f,
              1e-4f);
  // A yaw grown by 30 degrees reads as +30.
  Vector3 turned = engine::Quaternion::Euler(0, 30, 0) * Vector3::forward();
  EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward(), turned, Vector3::up()), 30.0f, 1e-3f);
}
