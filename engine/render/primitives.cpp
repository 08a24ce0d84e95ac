/*
 * Builds the vertices and triangles of six basic shapes and hands them out as meshes. Build picks
 * a shape function, which fills a Geometry; the round shapes describe their curved surface as
 * rings for Lathe to join, and Create moves the result into a Mesh. Shared keeps one set of
 * meshes, made through Create on its first call. Triangles are wound so that the cross product of
 * the edges from the first corner to the second and third points outwards, the rule
 * Mesh::RecalculateNormals also follows.
 */
#include "engine/render/primitives.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace engine {
namespace {

struct Names {
  PrimitiveType type;
  std::string_view name;
};
// Rows stand in the order of the enum's values, because Name and Shared index by that value; a new
// type needs its row at the matching place.
constexpr std::array<Names, 6> kNames = {{{PrimitiveType::Cube, "Cube"},
                                          {PrimitiveType::Sphere, "Sphere"},
                                          {PrimitiveType::Capsule, "Capsule"},
                                          {PrimitiveType::Cylinder, "Cylinder"},
                                          {PrimitiveType::Plane, "Plane"},
                                          {PrimitiveType::Quad, "Quad"}}};

// How finely round shapes are divided.
struct Detail {
  int segments;
  int rings;
};

struct Geometry {
  std::vector<Vector3> vertices;
  std::vector<Vector3> normals;
  std::vector<Vector2> uv;
  std::vector<std::uint32_t> triangles;

  // Grows the three lists together, so they keep the equal lengths Mesh::SetGeometry asks for, and
  // returns the new vertex's index for use in Triangle.
  std::uint32_t Add(Vector3 position, Vector3 normal, Vector2 texture) {
    vertices.push_back(position);
    normals.push_back(normal);
    uv.push_back(texture);
    return static_cast<std::uint32_t>(vertices.size() - 1);
  }
  void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    triangles.insert(triangles.end(), {a, b, c});
  }
};

// One ring of a shape turned about the y axis: its radius and height, the normal's outward and
// upward parts, and the texture row.
struct Ring {
  float radius;
  float y;
  float normalOut;
  float normalUp;
  float v;
};

// Turns rings about the y axis and joins neighbouring rings with quads; a ring of radius 0 is a
// pole, joined by single triangles. The seam column is doubled so texture rows wrap cleanly.
void Lathe(Geometry& g, const std::vector<Ring>& rings, int segments) {
  const int columns = segments + 1;
  // Indices start after what g already holds, so a shape can be put together from several parts.
  const std::uint32_t first = static_cast<std::uint32_t>(g.vertices.size());
  for (const Ring& ring : rings) {
    for (int j = 0; j < columns; ++j) {
      const float u = static_cast<float>(j) / static_cast<float>(segments);
      const float a = u * 2.0f * Mathf::PI;
      const float c = std::cos(a), s = std::sin(a);
      g.Add({ring.radius * c, ring.y, ring.radius * s},
            Vector3(ring.normalOut * c, ring.normalUp, ring.normalOut * s).normalized(),
            {u, ring.v});
    }
  }
  for (std::size_t r = 0; r + 1 < rings.size(); ++r) {
    for (int j = 0; j < segments; ++j) {
      // With 24 segments and first = 0, r = 1 and j = 2 give a = 27, b = 28 and, one ring on, c =
      // 52, d = 53. Rings have to run from top to bottom for these triangles to face outwards.
      const std::uint32_t a = first + static_cast<std::uint32_t>(r * columns + j);
      const std::uint32_t b = a + 1;
      const std::uint32_t c = a + static_cast<std::uint32_t>(columns);
      const std::uint32_t d = c + 1;
      // At a pole, a and b (or c and d) coincide, so the triangle using both would have no area
      // and is left out.
      if (rings[r].radius > 0.0f) g.Triangle(a, b, c);
      if (rings[r + 1].radius > 0.0f) g.Triangle(b, d, c);
    }
  }
}

// A flat disc at height y facing up (+1) or down (-1).
void Cap(Geometry& g, float radius, float y, float facing, int segments) {
  const std::uint32_t centre = g.Add({0.0f, y, 0.0f}, {0.0f, facing, 0.0f}, {0.5f, 0.5f});
  const std::uint32_t first = static_cast<std::uint32_t>(g.vertices.size());
  // The rim's first point is repeated at the end, so a + 1 exists for the last segment too.
  for (int j = 0; j <= segments; ++j) {
    const float a = static_cast<float>(j) / static_cast<float>(segments) * 2.0f * Mathf::PI;
    const float c = std::cos(a), s = std::sin(a);
    g.Add({radius * c, y, radius * s}, {0.0f, facing, 0.0f}, {0.5f + 0.5f * c, 0.5f + 0.5f * s});
  }
  for (int j = 0; j < segments; ++j) {
    const std::uint32_t a = first + static_cast<std::uint32_t>(j);
    if (facing > 0.0f) {
      g.Triangle(centre, a + 1, a);
    } else {
      g.Triangle(centre, a, a + 1);
    }
  }
}

// Rings of a half sphere of `radius` from its pole (`up` +1 top, -1 bottom) to its equator,
// lifted by `lift`; texture rows from vPole to vEquator.
void HalfSphereRings(std::vector<Ring>& rings, float radius, float lift, float up, float vPole,
                     float vEquator, bool poleFirst, int ringCount) {
  // ringCount has to be at least 2, as steps is a divisor below; 16 gives 8 steps and so 9 rings.
  const int steps = ringCount / 2;
  std::vector<Ring> half;
  for (int i = 0; i <= steps; ++i) {
    const float polar = static_cast<float>(i) / steps * Mathf::PI * 0.5f;  // 0 at the pole
    const float out = std::sin(polar), vertical = std::cos(polar) * up;
    half.push_back({radius * out, lift + radius * vertical, out, vertical,
                    vPole + (vEquator - vPole) * static_cast<float>(i) / steps});
  }
  half.back().radius = radius;  // exactly round at the equator, whatever sin(pi/2) rounds to
  // The equator has to be fixed while it is still last. Reversing then lets a bottom half run from
  // equator to pole, which keeps the top-to-bottom order Lathe needs.
  if (!poleFirst) std::reverse(half.begin(), half.end());
  rings.insert(rings.end(), half.begin(), half.end());
}

Geometry Cube() {
  Geometry g;
  // Each face: its normal and two axes spanning it, so corners are n/2 +- a/2 +- b/2.
  struct Face {
    Vector3 normal, a, b;
  };
  constexpr std::array<Face, 6> faces = {{{{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                                          {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
                                          {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
                                          {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
                                          {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},
                                          {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}}}};
  // Corners are not shared between faces, so each face keeps its own flat normal: 24 vertices in
  // all.
  for (const Face& f : faces) {
    const Vector3 c = f.normal * 0.5f;
    const std::uint32_t i0 = g.Add(c - f.a * 0.5f - f.b * 0.5f, f.normal, {0, 0});
    const std::uint32_t i1 = g.Add(c + f.a * 0.5f - f.b * 0.5f, f.normal, {1, 0});
    const std::uint32_t i2 = g.Add(c + f.a * 0.5f + f.b * 0.5f, f.normal, {1, 1});
    const std::uint32_t i3 = g.Add(c - f.a * 0.5f + f.b * 0.5f, f.normal, {0, 1});
    g.Triangle(i0, i2, i1);
    g.Triangle(i0, i3, i2);
  }
  return g;
}

Geometry Sphere(Detail d) {
  Geometry g;
  std::vector<Ring> rings;
  for (int i = 0; i <= d.rings; ++i) {
    const float polar = static_cast<float>(i) / static_cast<float>(d.rings) * Mathf::PI;
    const float out = std::sin(polar), up = std::cos(polar);
    // sin(pi) in floats is not exactly 0, and Lathe treats a ring as a pole only when its radius
    // is not above 0.
    rings.push_back({i == 0 || i == d.rings ? 0.0f : 0.5f * out, 0.5f * up, out, up,
                     1.0f - static_cast<float>(i) / static_cast<float>(d.rings)});
  }
  Lathe(g, rings, d.segments);
  return g;
}

Geometry Capsule(Detail d) {
  // Two half spheres of radius 0.5 whose equators are joined by a straight band of height 1.
  Geometry g;
  std::vector<Ring> rings;
  // The top runs from y = 1 down to 0.5 and the bottom from -0.5 to -1. Lathe joins the two
  // equators like any neighbouring rings, which makes the straight band, with v going from 0.75 to
  // 0.25.
  HalfSphereRings(rings, 0.5f, 0.5f, 1.0f, 1.0f, 0.75f, true, d.rings);
  HalfSphereRings(rings, 0.5f, -0.5f, -1.0f, 0.0f, 0.25f, false, d.rings);
  rings.front().radius = 0.0f;
  rings.back().radius = 0.0f;
  Lathe(g, rings, d.segments);
  return g;
}

Geometry Cylinder(Detail d) {
  Geometry g;
  // The side has its own vertices, apart from those of the caps, so the rim stays a hard edge.
  Lathe(g, {{0.5f, 1.0f, 1.0f, 0.0f, 1.0f}, {0.5f, -1.0f, 1.0f, 0.0f, 0.0f}}, d.segments);
  Cap(g, 0.5f, 1.0f, 1.0f, d.segments);
  Cap(g, 0.5f, -1.0f, -1.0f, d.segments);
  return g;
}

Geometry Plane() {
  Geometry g;
  constexpr int kCells = 10;
  for (int z = 0; z <= kCells; ++z) {
    for (int x = 0; x <= kCells; ++x) {
      const float u = static_cast<float>(x) / kCells, v = static_cast<float>(z) / kCells;
      // x and z fall as u and v rise, so u = 0, v = 0 is the corner at (5, 0, 5).
      g.Add({5.0f - 10.0f * u, 0.0f, 5.0f - 10.0f * v}, {0, 1, 0}, {u, v});
    }
  }
  for (int z = 0; z < kCells; ++z) {
    for (int x = 0; x < kCells; ++x) {
      // Rows are 11 vertices long: x = 2, z = 1 gives a = 13, b = 14, c = 24, d = 25.
      const auto a = static_cast<std::uint32_t>(z * (kCells + 1) + x);
      const std::uint32_t b = a + 1, c = a + kCells + 1, d = c + 1;
      g.Triangle(a, c, b);
      g.Triangle(b, c, d);
    }
  }
  return g;
}

Geometry Quad() {
  Geometry g;
  const Vector3 n(0, 0, -1);
  g.Add({-0.5f, -0.5f, 0}, n, {0, 0});
  g.Add({0.5f, -0.5f, 0}, n, {1, 0});
  g.Add({0.5f, 0.5f, 0}, n, {1, 1});
  g.Add({-0.5f, 0.5f, 0}, n, {0, 1});
  g.Triangle(0, 2, 1);
  g.Triangle(0, 3, 2);
  return g;
}

Geometry Build(PrimitiveType type, Detail d) {
  switch (type) {
    case PrimitiveType::Cube:
      return Cube();
    case PrimitiveType::Sphere:
      return Sphere(d);
    case PrimitiveType::Capsule:
      return Capsule(d);
    case PrimitiveType::Cylinder:
      return Cylinder(d);
    case PrimitiveType::Plane:
      return Plane();
    case PrimitiveType::Quad:
      return Quad();
  }
  return Cube();
}

}  // namespace

std::shared_ptr<Mesh> Primitives::Create(PrimitiveType type) {
  auto make = [type](Detail d) {
    Geometry g = Build(type, d);
    auto mesh = std::make_shared<Mesh>(std::string(Name(type)));
    mesh->SetGeometry(std::move(g.vertices), std::move(g.normals), std::move(g.uv),
                      std::move(g.triangles));
    return mesh;
  };
  std::shared_ptr<Mesh> mesh = make({kSegments, kRings});
  // Round shapes far away are drawn with half the segments and rings: a quarter of the triangles.
  if (type == PrimitiveType::Sphere || type == PrimitiveType::Capsule ||
      type == PrimitiveType::Cylinder) {
    // Set after make, because SetGeometry drops any coarse mesh.
    mesh->coarse = make({kSegments / 2, kRings / 2});
  }
  return mesh;
}

const std::shared_ptr<Mesh>& Primitives::Shared(PrimitiveType type) {
  // All six are made together on the first call. Callers get the same object, so changing its
  // geometry changes it everywhere it is shown.
  static const std::array<std::shared_ptr<Mesh>, kNames.size()> meshes = [] {
    std::array<std::shared_ptr<Mesh>, kNames.size()> made;
    for (std::size_t i = 0; i < kNames.size(); ++i) made[i] = Create(kNames[i].type);
    return made;
  }();
  return meshes[static_cast<std::size_t>(type)];
}

std::optional<PrimitiveType> Primitives::Parse(std::string_view name) {
  // The match is exact, case included: "cube" finds nothing.
  for (const Names& row : kNames) {
    if (row.name == name) return row.type;
  }
  return std::nullopt;
}

std::string_view Primitives::Name(PrimitiveType type) {
  return kNames[static_cast<std::size_t>(type)].name;
}

}  // namespace engine
