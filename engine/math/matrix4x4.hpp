// Matrix4x4: 4x4 float matrices for placing objects and cameras, stored column by column as
// OpenGL reads them (m[column * 4 + row]). Points are column vectors: M * p.
#pragma once

#include <array>

#include "engine/math/math.hpp"

namespace engine {

struct Matrix4x4 {
  std::array<float, 16> m{};

  [[nodiscard]] static constexpr Matrix4x4 identity() {
    Matrix4x4 r;
    r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1.0f;
    return r;
  }
  // Scale, then rotate, then move: the matrix of an object placed at `position`.
  [[nodiscard]] static Matrix4x4 TRS(Vector3 position, Quaternion rotation, Vector3 scale);
  [[nodiscard]] static Matrix4x4 Scale(Vector3 scale);
  // Right-handed clip space with depth -1..1 (OpenGL); `fovY` is the vertical angle in degrees.
  [[nodiscard]] static Matrix4x4 Perspective(float fovY, float aspect, float zNear, float zFar);

  [[nodiscard]] float operator()(int row, int column) const { return m[column * 4 + row]; }
  float& operator()(int row, int column) { return m[column * 4 + row]; }

  [[nodiscard]] Matrix4x4 operator*(const Matrix4x4& o) const;
  // Full projective transform: divides by w.
  [[nodiscard]] Vector3 MultiplyPoint(Vector3 p) const;
  // Affine transform (the last row is taken as 0 0 0 1).
  [[nodiscard]] Vector3 MultiplyPoint3x4(Vector3 p) const;
  [[nodiscard]] Vector3 MultiplyVector(Vector3 v) const;
  // The general inverse; a singular matrix gives the zero matrix.
  [[nodiscard]] Matrix4x4 inverse() const;
  [[nodiscard]] Matrix4x4 transpose() const;
};

}  // namespace engine
