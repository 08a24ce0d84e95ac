#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/data/data_error.hpp"
#include "engine/platform/log.hpp"
#include "engine/render/primitives.hpp"
#include "engine/render/render_assets.hpp"
#include "tests/engine/temp_folder.hpp"

using engine::Mesh;
using engine::Primitives;
using engine::PrimitiveType;
using engine::Vector3;

namespace {

struct PrimitiveRow {
  const char* name;
  PrimitiveType type;
  int vertices;
  int triangles;
  Vector3 size;  // of the bounds
  // The coarse shape drawn far away: half the segments and rings (0: none).
  int coarseVertices;
  int coarseTriangles;
};

constexpr int kS = Primitives::kSegments;
constexpr int kR = Primitives::kRings;
constexpr int kCs = kS / 2;
constexpr int kCr = kR / 2;
// The counts follow from how each shape is built. A cube has 4 vertices for each of 6 faces, so
// that edges stay sharp. A round shape repeats the first vertex of a ring at its end, hence kS +
// 1. A sphere has one triangle per segment at each pole and two elsewhere: 8 segments and 4 rings
// would give 5 * 9 = 45 vertices and 2 * 8 * 3 = 48 triangles. Each cylinder cap adds a centre to
// its ring, hence kS + 2. The plane is 10 by 10 squares, so 11 * 11 vertices and 200 triangles.
const PrimitiveRow kPrimitives[] = {
    {"Cube", PrimitiveType::Cube, 24, 12, {1, 1, 1}, 0, 0},
    {"Sphere",
     PrimitiveType::Sphere,
     (kR + 1) * (kS + 1),
     2 * kS*(kR - 1),
     {1, 1, 1},
     (kCr + 1) * (kCs + 1),
     2 * kCs*(kCr - 1)},
    // Two half spheres of kR/2 steps with a doubled equator ring joined by a band.
    {"Capsule",
     PrimitiveType::Capsule,
     (kR + 2) * (kS + 1),
     2 * kS* kR,
     {1, 2, 1},
     (kCr + 2) * (kCs + 1),
     2 * kCs* kCr},
    {"Cylinder",
     PrimitiveType::Cylinder,
     2 * (kS + 1) + 2 * (kS + 2),
     4 * kS,
     {1, 2, 1},
     2 * (kCs + 1) + 2 * (kCs + 2),
     4 * kCs},
    {"Plane", PrimitiveType::Plane, 121, 200, {10, 0, 10}, 0, 0},
    {"Quad", PrimitiveType::Quad, 4, 2, {1, 1, 0}, 0, 0},
};

// GoogleTest finds this by its name and prints the row's name in messages; without it the row
// would appear as raw bytes.
void PrintTo(const PrimitiveRow& row, std::ostream* os) {
  *os << row.name;
}

class PrimitiveMesh : public ::testing::TestWithParam<PrimitiveRow> {};

// The cross product of two edges points to the side the winding faces, and its length is twice the
// area. It is left unnormalised so that the caller can also tell a triangle without area.
Vector3 FaceNormal(const Mesh& m, int t) {
  const auto& v = m.vertices();
  const auto& i = m.triangles();
  return Vector3::Cross(v[i[t * 3 + 1]] - v[i[t * 3]], v[i[t * 3 + 2]] - v[i[t * 3]]);
}

}  // namespace

// Back faces are culled when drawn: a triangle wound against its normals would vanish.
TEST_P(PrimitiveMesh, HasItsCountsBoundsAndUnitNormalsPointingAwayFromTheCentre) {
  const PrimitiveRow& row = GetParam();
  auto mesh = Primitives::Create(row.type);
  EXPECT_EQ(mesh->name(), row.name);
  // A coarse shape has to exist exactly when the table gives counts for one. The test stops here
  // otherwise, as the rest would compare the wrong things.
  ASSERT_EQ(mesh->coarse != nullptr, row.coarseVertices > 0);
  struct Shape {
    const char* what;
    const Mesh* mesh;
    int vertices, triangles;
  };
  std::vector<Shape> shapes = {{"full", mesh.get(), row.vertices, row.triangles}};
  if (mesh->coarse) {
    shapes.push_back({"coarse", mesh->coarse.get(), row.coarseVertices, row.coarseTriangles});
  }
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.what);
    const Mesh& m = *shape.mesh;
    EXPECT_EQ(m.vertexCount(), shape.vertices);
    EXPECT_EQ(m.triangleCount(), shape.triangles);
    EXPECT_EQ(m.normals().size(), m.vertices().size());
    EXPECT_EQ(m.uv().size(), m.vertices().size());
    // Every shape is centred on its origin, which the inward or outward test of the normals below
    // relies on.
    EXPECT_TRUE(m.bounds().center == Vector3::zero());
    const Vector3 size = m.bounds().size();
    EXPECT_NEAR(size.x, row.size.x, 1e-5f);
    EXPECT_NEAR(size.y, row.size.y, 1e-5f);
    EXPECT_NEAR(size.z, row.size.z, 1e-5f);
    for (int i = 0; i < m.vertexCount(); ++i) {
      const Vector3 n = m.normals()[i];
      const Vector3 p = m.vertices()[i];
      ASSERT_NEAR(n.magnitude(), 1.0f, 1e-4f) << "vertex " << i;
      // The flat shapes pass through the centre, so their normals are square to every position and
      // the dot product would be 0. They are compared with a fixed direction instead.
      if (row.type == PrimitiveType::Plane) {
        ASSERT_TRUE(n == Vector3::up());
      } else if (row.type == PrimitiveType::Quad) {
        ASSERT_TRUE(n == Vector3::back());
      } else {
        // These shapes are convex around the origin, so an outward normal makes less than a right
        // angle with its vertex's position.
        ASSERT_GT(Vector3::Dot(n, p), 0.0f) << "vertex " << i << " normal points inwards";
      }
      const float u = m.uv()[i].x, v = m.uv()[i].y;
      ASSERT_TRUE(u >= 0 && u <= 1 && v >= 0 && v <= 1) << "vertex " << i;
    }
    // Every triangle has an area, and winds the same way as its normals.
    for (int t = 0; t < m.triangleCount(); ++t) {
      const Vector3 face = FaceNormal(m, t);
      // Guards above all the poles, where a ring shrinks to a point and a square split in two
      // would leave one half without area.
      ASSERT_GT(face.magnitude(), 1e-7f) << "triangle " << t << " is degenerate";
      const Vector3 n = m.normals()[m.triangles()[t * 3]];
      ASSERT_GT(Vector3::Dot(face, n), 0.0f) << "triangle " << t << " winds against its normal";
    }
  }
  // New geometry drops the coarse shape, which would no longer match it.
  mesh->SetGeometry(mesh->vertices(), mesh->normals(), mesh->uv(), mesh->triangles());
  EXPECT_EQ(mesh->coarse, nullptr);
}

INSTANTIATE_TEST_SUITE_P(All, PrimitiveMesh, ::testing::ValuesIn(kPrimitives),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PrimitiveMesh, SphereVerticesLieOnItsRadiusWithNormalsAlongThem) {
  auto mesh = Primitives::Create(PrimitiveType::Sphere);
  for (int i = 0; i < mesh->vertexCount(); ++i) {
    const Vector3 p = mesh->vertices()[i];
    // A diameter of 1 matches the unit bounds in the table.
    ASSERT_NEAR(p.magnitude(), 0.5f, 1e-5f);
    ASSERT_TRUE(mesh->normals()[i] == p.normalized()) << "vertex " << i;
  }
}

TEST(PrimitiveMesh, NamesParseBackAndSharedMeshesAreOnePerType) {
  for (const PrimitiveRow& row : kPrimitives) {
    auto type = Primitives::Parse(row.name);
    ASSERT_TRUE(type.has_value()) << row.name;
    EXPECT_EQ(*type, row.type);
    // Comparing the pointers shows that asking twice gives the same mesh and not an equal one.
    // Renderers sharing it can then share a batch.
    EXPECT_EQ(Primitives::Shared(row.type).get(), Primitives::Shared(*type).get());
  }
  // Names are matched with their case.
  EXPECT_FALSE(Primitives::Parse("cube").has_value());
  EXPECT_NE(Primitives::Shared(PrimitiveType::Cube).get(),
            Primitives::Shared(PrimitiveType::Sphere).get());
}

TEST(MeshGeometry, RefusesMismatchedListsAndIndicesPastTheEnd) {
  Mesh mesh("bad");
  std::vector<Vector3> three = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  // The three faults in turn: one normal for three vertices, two indices that make no whole
  // triangle, and index 3 where 2 is the last.
  EXPECT_THROW(mesh.SetGeometry(three, {{0, 0, 1}}, {}, {0, 1, 2}), std::invalid_argument);
  EXPECT_THROW(mesh.SetGeometry(three, {}, {}, {0, 1}), std::invalid_argument);
  EXPECT_THROW(mesh.SetGeometry(three, {}, {}, {0, 1, 3}), std::invalid_argument);
  EXPECT_EQ(mesh.vertexCount(), 0) << "a refused geometry must leave the mesh as it was";
  const auto before = mesh.version();
  // Without normals the mesh works them out from the winding; the version must rise, so that a
  // change of geometry can be noticed.
  mesh.SetGeometry(three, {}, {}, {0, 1, 2});
  EXPECT_GT(mesh.version(), before);
  // Counter-clockwise in x-y seen from +z: the worked-out normal is +z.
  for (const Vector3& n : mesh.normals()) EXPECT_TRUE(n == Vector3::forward());
}

class MeshFileTest : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const std::string& text) {
    const auto path = folder / name;
    // The stream is a temporary that closes at the end of this statement, so the text is fully on
    // disk before the path is returned.
    std::ofstream(path) << text;
    return path.string();
  }
  testing_support::TempFolder folder;
};

TEST_F(MeshFileTest, ReadsATriangleAndWorksOutMissingNormals) {
  // The order 0, 2, 1 is clockwise seen from +z, so the normal worked out points to -z. The edges
  // (0, 2, 0) and (2, 0, 0) have the cross product (0, 0, -4).
  auto mesh = engine::RenderAssets::ReadMeshFile(
      Write("tri.json", R"({"vertices": [[0,0,0],[2,0,0],[0,2,0]], "triangles": [0,2,1],
                           "uv": [[0,0],[1,0],[0,1]]})"));
  EXPECT_EQ(mesh->name(), "tri");
  EXPECT_EQ(mesh->vertexCount(), 3);
  EXPECT_EQ(mesh->triangleCount(), 1);
  EXPECT_TRUE(mesh->normals()[0] == Vector3::back());
  EXPECT_TRUE(mesh->bounds().max() == Vector3(2, 2, 0));
}

TEST_F(MeshFileTest, BadFilesAreRefusedNamingTheFileAndTheFault) {
  struct Row {
    const char* text;
    const char* fault;
  };
  // Each text has one fault, paired with words its message must contain. The last is broken JSON,
  // for which just the file's name is asked.
  const Row rows[] = {
      {R"({"vertices": [[0,0,0]]})", "needs"},
      {R"({"vertices": [[0,0,0],[1,0,0],[0,1,0]], "triangles": [0,1,5]})", "3 vertices"},
      {R"({"vertices": [[0,0],[1,0,0],[0,1,0]], "triangles": [0,1,2]})", "expected 3 numbers"},
      {R"({"vertices": [[0,0,0],[1,0,0],[0,1,0]], "triangles": [0,1,-2]})", "vertex index"},
      {R"({"vertices": [[0,0,0],[1,0,0],[0,1,0]], "triangles": [0,1]})", "whole number"},
      {R"({"vertices": [[0,0,0],[1,0,0],[0,1,0]], "normals": [[0,0,1]], "triangles": [0,1,2]})",
       "normals"},
      {R"({"vertices": [], "triangles": [], "colours": []})", "unknown key"},
      {R"([1, 2)", "bad.json"},
  };
  for (const Row& row : rows) {
    const std::string path = Write("bad.json", row.text);
    try {
      (void)engine::RenderAssets::ReadMeshFile(path);
      // Reached when nothing was thrown; an exception of another type isn't caught here and fails
      // the test as well.
      ADD_FAILURE() << "accepted " << row.text;
    } catch (const engine::DataError& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find("bad.json"), std::string::npos) << message;
      EXPECT_NE(message.find(row.fault), std::string::npos) << message;
    }
  }
}

TEST_F(MeshFileTest, UnreadableFilesAndPicturesBecomeAnErrorLineAndAPlaceholder) {
  auto capture = std::make_shared<engine::CaptureLogSink>();
  engine::Debug::SetConsole(false);
  engine::Debug::AddSink(capture);
  auto mesh = engine::RenderAssets::LoadMesh((folder / "missing.json").string());
  // The very same shared cube is expected, so a missing file costs no new mesh.
  EXPECT_EQ(mesh.get(), Primitives::Shared(PrimitiveType::Cube).get());
  auto texture = engine::RenderAssets::LoadTexture(Write("broken.png", "not a picture"));
  EXPECT_EQ(texture.get(), engine::RenderAssets::PlaceholderTexture().get());
  // Stops here on a wrong count, as the lines are indexed next.
  ASSERT_EQ(capture->Lines().size(), 2u);
  EXPECT_NE(capture->Lines()[0].text.find("missing.json"), std::string::npos);
  EXPECT_NE(capture->Lines()[1].text.find("broken.png"), std::string::npos);
  engine::Debug::ClearSinks();
}
