/*
 * Implements the scalar, vector, quaternion and colour arithmetic declared in the math header. The
 * functions work on values and share no state. Angles go in and out in degrees and are turned into
 * radians internally. Degenerate input such as a zero-length vector mostly gets a fixed fallback,
 * zero or identity, instead of a division by zero. Rotations build on each other: LookRotation
 * goes through a matrix, RotateTowards through Angle and Slerp, and eulerAngles undoes the order
 * used by Euler.
 */
#include "engine/math/math.hpp"

#include <algorithm>

namespace engine {

float Mathf::InverseLerp(float a, float b, float v) {
  // An empty range would divide by zero. A reversed one works: a=10, b=0, v=2.5 gives -7.5 / -10 =
  // 0.75.
  if (a == b) return 0.0f;
  return Clamp01((v - a) / (b - a));
}

float Mathf::MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + Sign(target - current) * maxDelta;
}

bool Mathf::Approximately(float a, float b) {
  // The tolerance grows with the larger operand, about 0.001 for values near 1000, and has a fixed
  // floor so that numbers close to zero can still match.
  float scale = std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
  return std::fabs(b - a) < scale;
}

float Mathf::Repeat(float t, float length) {
  // floor rounds down for negative t as well, so Repeat(-30, 360) is -30 + 360 = 330. The clamp
  // catches rounding just outside the range; length has to be positive.
  return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float Mathf::DeltaAngle(float current, float target) {
  float delta = Repeat(target - current, 360.0f);
  // Picks the shorter way round: from 10 to 350 the raw 340 becomes -20, and from 350 to 10 it is
  // 20.
  if (delta > 180.0f) delta -= 360.0f;
  return delta;
}

float Mathf::LerpAngle(float a, float b, float t) {
  // The result is not wrapped: halfway from 350 to 10 is 360, not 0.
  return a + DeltaAngle(a, b) * Clamp01(t);
}

Vector2 Vector2::normalized() const {
  float m = magnitude();
  return m > 1e-5f ? *this / m : zero();
}

float Vector2::Distance(Vector2 a, Vector2 b) {
  return (a - b).magnitude();
}

Vector2 Vector2::Lerp(Vector2 a, Vector2 b, float t) {
  t = Mathf::Clamp01(t);
  return a + (b - a) * t;
}

Vector2 Vector2::MoveTowards(Vector2 current, Vector2 target, float maxDistance) {
  Vector2 delta = target - current;
  float dist = delta.magnitude();
  // The zero test matters when maxDistance is negative: the first test then fails even at the
  // target, and the division below would be by zero.
  if (dist <= maxDistance || dist == 0.0f) return target;
  return current + delta / dist * maxDistance;
}

Vector3 Vector3::Normalize(Vector3 v) {
  float m = v.magnitude();
  return m > 1e-5f ? v / m : zero();
}

Vector3 Vector3::Lerp(Vector3 a, Vector3 b, float t) {
  return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Vector3 Vector3::LerpUnclamped(Vector3 a, Vector3 b, float t) {
  return a + (b - a) * t;
}

Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDistance) {
  Vector3 delta = target - current;
  float dist = delta.magnitude();
  if (dist <= maxDistance || dist == 0.0f) return target;
  return current + delta / dist * maxDistance;
}

Vector3 Vector3::ClampMagnitude(Vector3 v, float maxLength) {
  float m = v.magnitude();
  return m > maxLength && m > 0.0f ? v * (maxLength / m) : v;
}

float Vector3::Angle(Vector3 from, Vector3 to) {
  float denominator = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
  if (denominator < 1e-15f) return 0.0f;
  // Rounding can push the cosine slightly past 1, where acos returns NaN.
  float c = Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
  return std::acos(c) * Mathf::Rad2Deg;
}

float Vector3::SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
  float angle = Angle(from, to);
  return Dot(axis, Cross(from, to)) < 0.0f ? -angle : angle;
}

Vector3 Vector3::ProjectOnPlane(Vector3 v, Vector3 planeNormal) {
  float sqr = planeNormal.sqrMagnitude();
  if (sqr < Mathf::Epsilon) return v;
  // Dividing by the squared length means the normal need not have unit length.
  return v - planeNormal * (Dot(v, planeNormal) / sqr);
}

namespace {

// Takes a rotation matrix as rows and first derives the component that is safely away from zero,
// since s, four times that component, divides the rest. A half turn about x has diagonal 1, -1,
// -1: the trace is -1, the second branch gives s = 4 and the result is (1, 0, 0, 0).
Quaternion FromMatrix(float m00, float m01, float m02, float m10, float m11, float m12, float m20,
                      float m21, float m22) {
  Quaternion q;
  float trace = m00 + m11 + m22;
  if (trace > 0.0f) {
    float s = std::sqrt(trace + 1.0f) * 2.0f;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return Quaternion::Normalize(q);
}

float Wrap360(float degrees) {
  float d = std::fmod(degrees, 360.0f);
  if (d < 0.0f) d += 360.0f;
  // A tiny negative remainder plus 360 can round to exactly 360, which must become 0.
  if (d >= 360.0f) d -= 360.0f;
  return d;
}

}  // namespace

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
  float hx = xDeg * Mathf::Deg2Rad * 0.5f;
  float hy = yDeg * Mathf::Deg2Rad * 0.5f;
  float hz = zDeg * Mathf::Deg2Rad * 0.5f;
  Quaternion qx(std::sin(hx), 0.0f, 0.0f, std::cos(hx));
  Quaternion qy(0.0f, std::sin(hy), 0.0f, std::cos(hy));
  Quaternion qz(0.0f, 0.0f, std::sin(hz), std::cos(hz));
  // Products apply right to left: z first, then x, then y. eulerAngles depends on this order.
  return qy * qx * qz;
}

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
  Vector3 n = Vector3::Normalize(axis);
  if (n.sqrMagnitude() == 0.0f) return identity();
  float h = degrees * Mathf::Deg2Rad * 0.5f;
  float s = std::sin(h);
  return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
  Vector3 f = Vector3::Normalize(forward);
  if (f.sqrMagnitude() == 0.0f) return identity();
  Vector3 r = Vector3::Cross(up, f);
  if (r.sqrMagnitude() < 1e-10f) {
    // Looking along `up`: any right angle will do, pick one that is stable.
    r = Vector3::Cross(std::fabs(f.y) < 0.9f ? Vector3::up() : Vector3::forward(), f);
  }
  r = Vector3::Normalize(r);
  // Recomputed from f and r, so the three axes are perpendicular even when the given up is tilted
  // against forward.
  Vector3 u = Vector3::Cross(f, r);
  return FromMatrix(r.x, u.x, f.x, r.y, u.y, f.y, r.z, u.z, f.z);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
  Vector3 a = Vector3::Normalize(from);
  Vector3 b = Vector3::Normalize(to);
  float d = Vector3::Dot(a, b);
  if (d > 1.0f - 1e-6f) return identity();
  // Opposite directions have no usable cross product, so a half turn about some axis perpendicular
  // to a is taken.
  if (d < -1.0f + 1e-6f) {
    Vector3 axis = Vector3::Cross(Vector3::right(), a);
    if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up(), a);
    return AngleAxis(180.0f, axis);
  }
  Vector3 c = Vector3::Cross(a, b);
  // (sin, 1 + cos) of the full angle is proportional to (sin, cos) of the half angle, so
  // normalizing is enough. At 90 degrees both parts are 1 and become 0.707.
  return Normalize({c.x, c.y, c.z, 1.0f + d});
}

Quaternion Quaternion::Inverse(Quaternion q) {
  float n = Dot(q, q);
  if (n == 0.0f) return identity();
  return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

Quaternion Quaternion::Normalize(Quaternion q) {
  float n = std::sqrt(Dot(q, q));
  if (n < 1e-8f) return identity();
  return {q.x / n, q.y / n, q.z / n, q.w / n};
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
  float d = std::min(std::fabs(Dot(Normalize(a), Normalize(b))), 1.0f);
  // q and -q are the same rotation, hence the absolute value above. Differences below roughly 0.16
  // degrees count as 0, which makes RotateTowards land exactly on its target.
  return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
  t = Mathf::Clamp01(t);
  float d = Dot(a, b);
  // Flipping the sign of b keeps its rotation but makes the blend take the shorter arc.
  if (d < 0.0f) {
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  // Nearly equal rotations would divide by a sine close to zero, so they are blended linearly and
  // normalized.
  if (d > 0.9995f) {
    return Normalize({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                      a.w + (b.w - a.w) * t});
  }
  float theta = std::acos(d);
  float s = std::sin(theta);
  float wa = std::sin((1.0f - t) * theta) / s;
  float wb = std::sin(t * theta) / s;
  return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
  t = Mathf::Clamp01(t);
  if (Dot(a, b) < 0.0f) b = {-b.x, -b.y, -b.z, -b.w};
  return Normalize(
      {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t});
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
  float angle = Angle(from, to);
  if (angle == 0.0f) return to;
  // Turns the step into a fraction of the whole angle: 30 of 90 degrees is t = 1/3, and the cap at
  // 1 prevents overshoot.
  return Slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

Vector3 Quaternion::eulerAngles() const {
  Quaternion q = Normalize(*this);
  float m00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
  float m02 = 2.0f * (q.x * q.z + q.w * q.y);
  float m10 = 2.0f * (q.x * q.y + q.w * q.z);
  float m11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
  float m12 = 2.0f * (q.y * q.z - q.w * q.x);
  float m20 = 2.0f * (q.x * q.z - q.w * q.y);
  float m22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
  float sx = Mathf::Clamp(-m12, -1.0f, 1.0f);
  float x = std::asin(sx);
  float y = 0.0f;
  float z = 0.0f;
  // m02 and m22 share the factor cos x, as do m10 and m11, and atan2 cancels it. Within about 0.8
  // degrees of straight up or down that factor nearly vanishes, so z stays 0 and y takes the whole
  // turn.
  if (std::fabs(sx) < 0.9999f) {
    y = std::atan2(m02, m22);
    z = std::atan2(m10, m11);
  } else {
    // Looking straight up or down: the roll folds into the heading.
    y = std::atan2(-m20, m00);
  }
  return {Wrap360(x * Mathf::Rad2Deg), Wrap360(y * Mathf::Rad2Deg), Wrap360(z * Mathf::Rad2Deg)};
}

// Hamilton product: a * b rotates by b first and then by a.
Quaternion Quaternion::operator*(Quaternion o) const {
  return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y + y * o.w + z * o.x - x * o.z,
          w * o.z + z * o.w + x * o.y - y * o.x, w * o.w - x * o.x - y * o.y - z * o.z};
}

Vector3 Quaternion::operator*(Vector3 v) const {
  // v' = v + 2w(u x v) + 2u x (u x v), with u the vector part.
  Vector3 u(x, y, z);
  // Two cross products replace the full q * v * inverse(q); the shortcut holds for unit
  // quaternions.
  Vector3 t = Vector3::Cross(u, v) * 2.0f;
  return v + t * w + Vector3::Cross(u, t);
}

Color Color::Lerp(Color a, Color b, float t) {
  t = Mathf::Clamp01(t);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

}  // namespace engine
