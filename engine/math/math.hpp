// Math: the vector, rotation and colour types of the game world and the scalar helpers that go
// with them. Angles given to and read from these types are in degrees, as scene data writes them.
#pragma once

#include <cmath>

namespace engine {

struct Mathf {
  static constexpr float PI = 3.14159265358979f;
  static constexpr float Deg2Rad = PI / 180.0f;
  static constexpr float Rad2Deg = 180.0f / PI;
  static constexpr float Epsilon = 1.17549435e-38f;

  [[nodiscard]] static constexpr float Clamp(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
  }
  [[nodiscard]] static constexpr int Clamp(int v, int lo, int hi) {
    return v < lo ? lo : (v > hi ? hi : v);
  }
  [[nodiscard]] static constexpr float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
  [[nodiscard]] static constexpr float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
  }
  [[nodiscard]] static constexpr float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
  }
  [[nodiscard]] static float InverseLerp(float a, float b, float v);
  [[nodiscard]] static float MoveTowards(float current, float target, float maxDelta);
  // Equal within a tolerance scaled to the operands, for values that went through arithmetic.
  [[nodiscard]] static bool Approximately(float a, float b);
  [[nodiscard]] static float Repeat(float t, float length);
  // Shortest signed difference between two angles in degrees, in (-180, 180].
  [[nodiscard]] static float DeltaAngle(float current, float target);
  // Lerp between two angles in degrees the short way round (t clamped to 0..1).
  [[nodiscard]] static float LerpAngle(float a, float b, float t);
  [[nodiscard]] static float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }
  [[nodiscard]] static float Abs(float v) { return std::fabs(v); }
  [[nodiscard]] static float Min(float a, float b) { return a < b ? a : b; }
  [[nodiscard]] static float Max(float a, float b) { return a > b ? a : b; }
  [[nodiscard]] static float Sqrt(float v) { return std::sqrt(v); }
  // To the nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
  [[nodiscard]] static float Round(float v) { return std::nearbyint(v); }
  [[nodiscard]] static int RoundToInt(float v) { return static_cast<int>(std::nearbyint(v)); }
  [[nodiscard]] static int FloorToInt(float v) { return static_cast<int>(std::floor(v)); }
  [[nodiscard]] static int CeilToInt(float v) { return static_cast<int>(std::ceil(v)); }
};

struct Vector2 {
  float x = 0.0f;
  float y = 0.0f;

  constexpr Vector2() = default;
  constexpr Vector2(float xv, float yv) : x(xv), y(yv) {}

  static constexpr Vector2 zero() { return {0.0f, 0.0f}; }
  static constexpr Vector2 one() { return {1.0f, 1.0f}; }

  [[nodiscard]] float magnitude() const { return std::sqrt(x * x + y * y); }
  [[nodiscard]] constexpr float sqrMagnitude() const { return x * x + y * y; }
  [[nodiscard]] Vector2 normalized() const;

  [[nodiscard]] static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
  [[nodiscard]] static float Distance(Vector2 a, Vector2 b);
  [[nodiscard]] static Vector2 Lerp(Vector2 a, Vector2 b, float t);
  [[nodiscard]] static Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDistance);

  constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vector2 operator-() const { return {-x, -y}; }
  constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
  Vector2& operator+=(Vector2 o) { return *this = *this + o; }
  Vector2& operator-=(Vector2 o) { return *this = *this - o; }
  Vector2& operator*=(float s) { return *this = *this * s; }
  // Equal when closer than 1e-5, so values that went through arithmetic still compare equal.
  bool operator==(Vector2 o) const { return (*this - o).sqrMagnitude() < 1e-10f; }
};
constexpr Vector2 operator*(float s, Vector2 v) {
  return v * s;
}

struct Vector3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  constexpr Vector3() = default;
  constexpr Vector3(float xv, float yv, float zv = 0.0f) : x(xv), y(yv), z(zv) {}

  static constexpr Vector3 zero() { return {0.0f, 0.0f, 0.0f}; }
  static constexpr Vector3 one() { return {1.0f, 1.0f, 1.0f}; }
  static constexpr Vector3 up() { return {0.0f, 1.0f, 0.0f}; }
  static constexpr Vector3 down() { return {0.0f, -1.0f, 0.0f}; }
  static constexpr Vector3 right() { return {1.0f, 0.0f, 0.0f}; }
  static constexpr Vector3 left() { return {-1.0f, 0.0f, 0.0f}; }
  static constexpr Vector3 forward() { return {0.0f, 0.0f, 1.0f}; }
  static constexpr Vector3 back() { return {0.0f, 0.0f, -1.0f}; }

  [[nodiscard]] float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
  [[nodiscard]] constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
  [[nodiscard]] Vector3 normalized() const { return Normalize(*this); }

  [[nodiscard]] static constexpr float Dot(Vector3 a, Vector3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
  }
  [[nodiscard]] static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  [[nodiscard]] static float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
  // Zero for vectors too short to have a direction.
  [[nodiscard]] static Vector3 Normalize(Vector3 v);
  [[nodiscard]] static Vector3 Lerp(Vector3 a, Vector3 b, float t);
  [[nodiscard]] static Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t);
  [[nodiscard]] static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistance);
  [[nodiscard]] static constexpr Vector3 Scale(Vector3 a, Vector3 b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
  }
  [[nodiscard]] static Vector3 ClampMagnitude(Vector3 v, float maxLength);
  // Unsigned angle in degrees between two directions.
  [[nodiscard]] static float Angle(Vector3 from, Vector3 to);
  // The unsigned angle with the sign of the turn about `axis`: positive about +y for a turn from
  // forward to right, the way a yaw grows.
  [[nodiscard]] static float SignedAngle(Vector3 from, Vector3 to, Vector3 axis);
  [[nodiscard]] static Vector3 ProjectOnPlane(Vector3 v, Vector3 planeNormal);

  constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vector3& operator+=(Vector3 o) { return *this = *this + o; }
  Vector3& operator-=(Vector3 o) { return *this = *this - o; }
  Vector3& operator*=(float s) { return *this = *this * s; }
  Vector3& operator/=(float s) { return *this = *this / s; }
  // Equal when closer than 1e-5, so values that went through arithmetic still compare equal.
  bool operator==(Vector3 o) const { return (*this - o).sqrMagnitude() < 1e-10f; }

  explicit constexpr operator Vector2() const { return {x, y}; }
};
constexpr Vector3 operator*(float s, Vector3 v) {
  return v * s;
}

struct Quaternion {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 1.0f;

  constexpr Quaternion() = default;
  constexpr Quaternion(float xv, float yv, float zv, float wv) : x(xv), y(yv), z(zv), w(wv) {}

  static constexpr Quaternion identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
  // Rotation by z degrees about z, then x about x, then y about y (the order scene data uses).
  [[nodiscard]] static Quaternion Euler(float xDeg, float yDeg, float zDeg);
  [[nodiscard]] static Quaternion Euler(Vector3 degrees) {
    return Euler(degrees.x, degrees.y, degrees.z);
  }
  [[nodiscard]] static Quaternion AngleAxis(float degrees, Vector3 axis);
  // Rotation whose forward is `forward` and whose up is as close to `up` as it can be.
  [[nodiscard]] static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::up());
  [[nodiscard]] static Quaternion FromToRotation(Vector3 from, Vector3 to);
  [[nodiscard]] static Quaternion Inverse(Quaternion q);
  [[nodiscard]] static Quaternion Normalize(Quaternion q);
  [[nodiscard]] static float Dot(Quaternion a, Quaternion b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  }
  // Angle in degrees between two rotations.
  [[nodiscard]] static float Angle(Quaternion a, Quaternion b);
  [[nodiscard]] static Quaternion Slerp(Quaternion a, Quaternion b, float t);
  [[nodiscard]] static Quaternion Lerp(Quaternion a, Quaternion b, float t);
  [[nodiscard]] static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegrees);

  // Euler angles in degrees, each in [0, 360), such that Euler(eulerAngles()) is this rotation.
  [[nodiscard]] Vector3 eulerAngles() const;

  Quaternion operator*(Quaternion o) const;
  Vector3 operator*(Vector3 v) const;
  // Same rotation (q and -q rotate alike).
  bool operator==(Quaternion o) const { return std::fabs(Dot(*this, o)) > 1.0f - 1e-6f; }
};

struct Color {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 1.0f;

  constexpr Color() = default;
  constexpr Color(float rv, float gv, float bv, float av = 1.0f) : r(rv), g(gv), b(bv), a(av) {}

  static constexpr Color white() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
  static constexpr Color black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
  static constexpr Color clear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
  static constexpr Color red() { return {1.0f, 0.0f, 0.0f, 1.0f}; }
  static constexpr Color green() { return {0.0f, 1.0f, 0.0f, 1.0f}; }
  static constexpr Color blue() { return {0.0f, 0.0f, 1.0f, 1.0f}; }
  static constexpr Color yellow() { return {1.0f, 0.92156863f, 0.015686275f, 1.0f}; }
  static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1.0f}; }

  [[nodiscard]] static Color Lerp(Color a, Color b, float t);

  bool operator==(const Color& o) const {
    return std::fabs(r - o.r) < 1e-6f && std::fabs(g - o.g) < 1e-6f && std::fabs(b - o.b) < 1e-6f &&
           std::fabs(a - o.a) < 1e-6f;
  }
};

}  // namespace engine
