/*
 * Turns triangle geometry into a walkable mesh with Recast, then answers nearest-point and path
 * queries on it through Detour. ForScene is the usual way in: it returns the mesh kept for the
 * same geometry, else loads a baked file, else calls Build. Build and Load both end in FromData,
 * which takes over the Detour data block and sets up the query and its filter. Save writes that
 * same block behind a header, which Load checks before using it. The active mesh, the kept meshes
 * and the build count sit in one shared State.
 */
#include "engine/navigation/nav_mesh.hpp"

#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <recastnavigation/Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>

#include "engine/io/file.hpp"
#include "engine/platform/log.hpp"

namespace engine {
namespace {

// Build puts this flag on walkable polygons and FromData's filter asks for it, so the two must
// agree. Baked files carry it inside their mesh data too.
constexpr unsigned short kWalkFlag = 1;
// Bounds the stack arrays in CalculatePath. A corridor with more polygons is cut off on its way to
// the goal and is then reported as partial.
constexpr int kMaxPathPolys = 512;
// Detour's own limit for a polygon; it does not take a mesh built with more.
constexpr int kMaxVertsPerPoly = 6;

// Recast reports through a context; keep its last error for the exception text.
class BuildContext : public rcContext {
 public:
  // Logging has to be enabled here, or rcContext would not pass messages on to doLog.
  BuildContext() : rcContext(true) {}
  std::string lastError;

 protected:
  void doLog(const rcLogCategory category, const char* msg, const int) override {
    if (category == RC_LOG_ERROR) lastError = msg;
  }
};

// Recast's intermediate products, freed however the build ends.
struct Intermediates {
  rcHeightfield* solid = nullptr;
  rcCompactHeightfield* compact = nullptr;
  rcContourSet* contours = nullptr;
  rcPolyMesh* polys = nullptr;
  rcPolyMeshDetail* detail = nullptr;
  // The free functions accept null, so this works whichever step threw and however many products
  // exist by then.
  ~Intermediates() {
    rcFreeHeightField(solid);
    rcFreeCompactHeightfield(compact);
    rcFreeContourSet(contours);
    rcFreePolyMesh(polys);
    rcFreePolyMeshDetail(detail);
  }
};

// Ends the build by throwing when a step failed, with Recast's last error in brackets if there was
// one. Build's local objects are released on the way out.
void Require(bool ok, const char* step, const BuildContext& context) {
  if (ok) return;
  std::string text = std::string("Navigation mesh: ") + step + " failed";
  if (!context.lastError.empty()) text += " (" + context.lastError + ")";
  throw NavMeshError(text);
}

void ToRecast(Vector3 v, float* out) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = v.z;
}

Vector3 FromRecast(const float* v) {
  return {v[0], v[1], v[2]};
}

// Passing an earlier result as `hash` continues it: hashing A and then B this way equals hashing
// their bytes joined together.
std::uint64_t Fnv1a(const void* data, std::size_t size,
                    std::uint64_t hash = 1469598103934665603ull) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
  return hash;
}

// A baked mesh file: this header, in the machine's byte order, then Detour's mesh data.
constexpr char kBakedMagic[8] = {'R', 'C', 'N', 'A', 'V', 'M', 'S', 'H'};
constexpr std::uint32_t kBakedVersion = 1;
// Written and read as raw bytes, so the order, size and type of these fields are the file format,
// and so is the layout of NavMeshBuildSettings. A change to either calls for a new kBakedVersion.
struct BakedHeader {
  char magic[8];
  std::uint32_t version;
  std::int32_t polygonCount;
  std::uint64_t geometry;  // fingerprint of the geometry the mesh was made from
  NavMeshBuildSettings settings;
  std::uint32_t dataSize;
  std::uint32_t reserved;
  // Covers the bytes after the header, not the header itself.
  std::uint64_t dataChecksum;
};

}  // namespace

struct NavMesh::State {
  std::shared_ptr<NavMesh> active;
  // Keyed by the scene key, "#" and the geometry fingerprint.
  std::map<std::string, std::shared_ptr<NavMesh>> kept;
  // Counts the meshes ForScene had to build; loaded and reused ones leave it alone.
  int builds = 0;
};

NavMesh::State& NavMesh::state() {
  // Made on first use: the layers above reach the engine from their static initialisers.
  static State value;
  return value;
}

namespace {

// Fills what each solid of `geometry` encloses with unwalkable spans, column by column: a column
// enters a solid through a face turned down and leaves it through the next face turned up above.
// Spans merge with those the surfaces made, and the top keeps its walkable mark, since the merged
// span ends where the top's span does. Solids too low for an agent to stand inside are skipped.
bool FillSolids(rcContext& context, const NavMeshGeometry& geometry, const rcConfig& config,
                rcHeightfield& heightfield) {
  struct Hit {
    int column;
    float y;
    bool up;  // the face turns up: the column leaves the solid here
  };
  // The agent's height rounded up to whole cells, in world units: 1.9 with cells of 0.2 is 10
  // cells, so 2.0.
  const float lowest = static_cast<float>(config.walkableHeight) * config.ch;
  const float* bmin = config.bmin;
  std::vector<Hit> hits;
  for (const NavMeshGeometry::Solid& solid : geometry.solids) {
    const std::size_t end = solid.firstTriangle + solid.triangleCount;
    float low = std::numeric_limits<float>::max(), high = std::numeric_limits<float>::lowest();
    for (std::size_t i = solid.firstTriangle * 3; i < end * 3; ++i) {
      const float y = geometry.vertices[static_cast<std::size_t>(geometry.indices[i])].y;
      low = std::min(low, y);
      high = std::max(high, y);
    }
    // A quick test on the whole solid. The same limit is applied to each column below, because a
    // tall solid can still be thin in places.
    if (high - low <= lowest) continue;
    hits.clear();
    for (std::size_t t = solid.firstTriangle; t < end; ++t) {
      const Vector3 a = geometry.vertices[static_cast<std::size_t>(geometry.indices[t * 3])];
      const Vector3 b = geometry.vertices[static_cast<std::size_t>(geometry.indices[t * 3 + 1])];
      const Vector3 c = geometry.vertices[static_cast<std::size_t>(geometry.indices[t * 3 + 2])];
      // Twice the face's area seen from above; its sign says which way the face turns.
      const float turn = (c.x - a.x) * (b.z - a.z) - (b.x - a.x) * (c.z - a.z);
      // For a box top from (-1, -1) over (-1, 1) to (1, 1) in x and z, turn is 2 * 2 - 0 * 2 = 4,
      // positive and so facing up. The bottom face is wound the other way and gives -4.
      if (std::fabs(turn) < 1e-6f) continue;  // a wall: no column passes through it
      const int x0 = std::max(
          0, static_cast<int>(std::floor((std::min({a.x, b.x, c.x}) - bmin[0]) / config.cs)));
      // A vertex on the far border falls one cell outside: with bounds 0 to 10 and cells of 0.5
      // the width is 20 and floor gives 20, so it is clamped to 19.
      const int x1 =
          std::min(config.width - 1,
                   static_cast<int>(std::floor((std::max({a.x, b.x, c.x}) - bmin[0]) / config.cs)));
      const int z0 = std::max(
          0, static_cast<int>(std::floor((std::min({a.z, b.z, c.z}) - bmin[2]) / config.cs)));
      const int z1 =
          std::min(config.height - 1,
                   static_cast<int>(std::floor((std::max({a.z, b.z, c.z}) - bmin[2]) / config.cs)));
      for (int z = z0; z <= z1; ++z) {
        const float pz = bmin[2] + (static_cast<float>(z) + 0.5f) * config.cs;
        for (int x = x0; x <= x1; ++x) {
          const float px = bmin[0] + (static_cast<float>(x) + 0.5f) * config.cs;
          // Where the column through the cell's centre meets the face's plane, if inside it.
          const float u = ((px - a.x) * (c.z - a.z) - (c.x - a.x) * (pz - a.z)) / -turn;
          // u is the weight of corner b and v that of corner c; the point lies in the triangle
          // when neither is negative and their sum is at most 1.
          const float v = ((b.x - a.x) * (pz - a.z) - (px - a.x) * (b.z - a.z)) / -turn;
          constexpr float kEdge = -1e-4f;
          // The small tolerance keeps a column on the edge shared by two triangles from being
          // missed by both. It may be hit by both instead, which the pairing below copes with.
          if (u < kEdge || v < kEdge || u + v > 1.0f - kEdge) continue;
          // The column number packs both cell coordinates; it is split again with % and / when the
          // span is added.
          hits.push_back(
              {z * config.width + x, a.y + u * (b.y - a.y) + v * (c.y - a.y), turn > 0.0f});
        }
      }
    }
    // Pairing relies on this order: one column's hits lie together, from the lowest up.
    std::sort(hits.begin(), hits.end(), [](const Hit& l, const Hit& r) {
      return l.column != r.column ? l.column < r.column : l.y < r.y;
    });
    // Hits of down 0, down 0, up 3, up 3 give one span from 0 to 3: the second down is skipped by
    // the inner loop and the second up by the first test. A column without a face turned up above
    // is left unfilled.
    for (std::size_t i = 0; i < hits.size(); ++i) {
      if (hits[i].up) continue;
      std::size_t j = i + 1;
      while (j < hits.size() && hits[j].column == hits[i].column && !hits[j].up) ++j;
      if (j == hits.size() || hits[j].column != hits[i].column) continue;
      const float bottom = hits[i].y, top = hits[j].y;
      i = j;
      if (top - bottom <= lowest) continue;
      // Rounded outwards to whole cells: with cells of 0.2 and the grid's floor at 0, a solid from
      // 0.5 to 1.9 fills cells 2 to 10. The upper end is kept at least one above the lower, so the
      // span is never empty.
      const int smin = std::clamp(static_cast<int>(std::floor((bottom - bmin[1]) / config.ch)), 0,
                                  RC_SPAN_MAX_HEIGHT - 1);
      const int smax = std::clamp(static_cast<int>(std::ceil((top - bmin[1]) / config.ch)),
                                  smin + 1, RC_SPAN_MAX_HEIGHT);
      // The last argument lets a merged span keep the walkable mark when the two tops are within
      // that many cells. A false result means that no memory was left for the span.
      if (!rcAddSpan(&context, heightfield, hits[i].column % config.width,
                     hits[i].column / config.width, static_cast<unsigned short>(smin),
                     static_cast<unsigned short>(smax), RC_NULL_AREA, config.walkableClimb)) {
        return false;
      }
    }
  }
  return true;
}

}  // namespace

// The winding matters: the corners must run so that a floor faces up, or the slope test does not
// mark it walkable. The triangle gets vertices of its own and belongs to no solid, so nothing is
// filled beneath it.
void NavMeshGeometry::AddTriangle(Vector3 a, Vector3 b, Vector3 c) {
  int first = static_cast<int>(vertices.size());
  vertices.insert(vertices.end(), {a, b, c});
  indices.insert(indices.end(), {first, first + 1, first + 2});
}

void NavMeshGeometry::AddBox(Vector3 center, Vector3 halfExtents, Quaternion rotation) {
  // Recorded before the faces are added, while triangleCount() is still the index of the box's
  // first triangle. The 12 must match kFaces.
  solids.push_back({triangleCount(), 12});
  int first = static_cast<int>(vertices.size());
  for (int i = 0; i < 8; ++i) {
    Vector3 corner{(i & 1) ? halfExtents.x : -halfExtents.x,
                   (i & 2) ? halfExtents.y : -halfExtents.y,
                   (i & 4) ? halfExtents.z : -halfExtents.z};
    vertices.push_back(center + rotation * corner);
  }
  // Corner i has x from bit 0, y from bit 1, z from bit 2; two triangles per face, facing out.
  static constexpr int kFaces[12][3] = {{2, 6, 7}, {2, 7, 3},   // top (+y)
                                        {0, 1, 5}, {0, 5, 4},   // bottom (-y)
                                        {1, 3, 7}, {1, 7, 5},   // +x
                                        {0, 4, 6}, {0, 6, 2},   // -x
                                        {4, 5, 7}, {4, 7, 6},   // +z
                                        {0, 2, 3}, {0, 3, 1}};  // -z
  for (const auto& face : kFaces) {
    for (int corner : face) indices.push_back(first + corner);
  }
}

// Depends on order: the same triangles added in another sequence give another value, and a baked
// file made from them counts as stale.
std::uint64_t NavMeshGeometry::Fingerprint() const {
  // FNV-1a over the raw numbers.
  std::uint64_t hash = 1469598103934665603ull;
  auto mix = [&hash](const void* data, std::size_t size) { hash = Fnv1a(data, size, hash); };
  mix(vertices.data(), vertices.size() * sizeof(Vector3));
  mix(indices.data(), indices.size() * sizeof(int));
  // The solids are mixed in because the same triangles give a different mesh once their inside is
  // filled. Going field by field keeps padding bytes out of the hash.
  for (const Solid& solid : solids) {
    mix(&solid.firstTriangle, sizeof solid.firstTriangle);
    mix(&solid.triangleCount, sizeof solid.triangleCount);
  }
  return hash;
}

// The query refers to the mesh, so it is freed first.
NavMesh::~NavMesh() {
  dtFreeNavMeshQuery(query_);
  dtFreeNavMesh(mesh_);
}

// Runs Recast from triangles to polygons, then packs the result for Detour. It throws NavMeshError
// on bad input, a failed step or geometry with no place to stand, so a returned mesh has at least
// one polygon.
std::shared_ptr<NavMesh> NavMesh::Build(const NavMeshGeometry& geometry,
                                        const NavMeshBuildSettings& settings) {
  if (geometry.triangleCount() == 0) throw NavMeshError("Navigation mesh: no geometry to build on");
  const int vertexCount = static_cast<int>(geometry.vertices.size());
  // Recast reads vertices by index without checking, so a bad index has to be stopped here.
  for (int index : geometry.indices) {
    if (index < 0 || index >= vertexCount) {
      throw NavMeshError("Navigation mesh: a triangle names vertex " + std::to_string(index) +
                         " of " + std::to_string(vertexCount));
    }
  }
  // FillSolids reads the index list over each solid's range, which must therefore lie inside it.
  for (const NavMeshGeometry::Solid& solid : geometry.solids) {
    if (solid.firstTriangle + solid.triangleCount > geometry.triangleCount()) {
      throw NavMeshError("Navigation mesh: a solid names triangles up to " +
                         std::to_string(solid.firstTriangle + solid.triangleCount) + " of " +
                         std::to_string(geometry.triangleCount()));
    }
  }
  std::vector<float> verts(geometry.vertices.size() * 3);
  for (std::size_t i = 0; i < geometry.vertices.size(); ++i) {
    ToRecast(geometry.vertices[i], &verts[i * 3]);
  }
  const int* tris = geometry.indices.data();
  const int triCount = static_cast<int>(geometry.triangleCount());

  rcConfig config{};
  config.cs = settings.cellSize;
  config.ch = settings.cellHeight;
  config.walkableSlopeAngle = settings.agentMaxSlope;
  // Rounding goes against the agent, so the mesh does not promise what it cannot do: height and
  // radius up, climb down. A radius of 0.5 with cells of 0.3 becomes 2 cells, and a climb of 0.5
  // with a cell height of 0.2 becomes 2 cells, or 0.4.
  config.walkableHeight = static_cast<int>(std::ceil(settings.agentHeight / config.ch));
  config.walkableClimb = static_cast<int>(std::floor(settings.agentMaxClimb / config.ch));
  config.walkableRadius = static_cast<int>(std::ceil(settings.agentRadius / config.cs));
  config.maxEdgeLen = static_cast<int>(12.0f / config.cs);
  config.maxSimplificationError = 1.3f;
  // Both areas count cells, so their real size follows cellSize: at 0.2, isolated patches under 64
  // cells, about 2.56 square units, are dropped.
  config.minRegionArea = 8 * 8;
  config.mergeRegionArea = 20 * 20;
  config.maxVertsPerPoly = kMaxVertsPerPoly;
  config.detailSampleDist = config.cs * 6.0f;
  config.detailSampleMaxError = config.ch;
  rcCalcBounds(verts.data(), vertexCount, config.bmin, config.bmax);
  rcCalcGridSize(config.bmin, config.bmax, config.cs, &config.width, &config.height);

  BuildContext context;
  Intermediates made;
  // Each product is stored in `made` before its step is checked, so a throw from Require still
  // frees it.
  made.solid = rcAllocHeightfield();
  Require(made.solid != nullptr &&
              rcCreateHeightfield(&context, *made.solid, config.width, config.height, config.bmin,
                                  config.bmax, config.cs, config.ch),
          "heightfield", context);
  // Zero is Recast's null area. The marking step changes only triangles whose slope the agent can
  // walk.
  std::vector<unsigned char> areas(static_cast<std::size_t>(triCount), 0);
  rcMarkWalkableTriangles(&context, config.walkableSlopeAngle, verts.data(), vertexCount, tris,
                          triCount, areas.data());
  Require(rcRasterizeTriangles(&context, verts.data(), vertexCount, tris, areas.data(), triCount,
                               *made.solid, config.walkableClimb),
          "rasterising", context);
  // Has to follow rasterising, since the filling merges with the surface spans, and precede the
  // filters, which judge the gaps between spans.
  Require(FillSolids(context, geometry, config, *made.solid), "filling solids", context);
  // This filter can make spans walkable again where the step is low enough, so it runs before the
  // two that take away ledges and places without headroom.
  rcFilterLowHangingWalkableObstacles(&context, config.walkableClimb, *made.solid);
  rcFilterLedgeSpans(&context, config.walkableHeight, config.walkableClimb, *made.solid);
  rcFilterWalkableLowHeightSpans(&context, config.walkableHeight, *made.solid);

  made.compact = rcAllocCompactHeightfield();
  Require(made.compact != nullptr &&
              rcBuildCompactHeightfield(&context, config.walkableHeight, config.walkableClimb,
                                        *made.solid, *made.compact),
          "compact heightfield", context);
  // Shrinks the area by the agent's radius, so that a path may treat the agent as a point and
  // still keep its body off the walls.
  Require(rcErodeWalkableArea(&context, config.walkableRadius, *made.compact), "erosion", context);
  // rcBuildRegions grows its regions from this field, so it must exist first.
  Require(rcBuildDistanceField(&context, *made.compact), "distance field", context);
  Require(rcBuildRegions(&context, *made.compact, 0, config.minRegionArea, config.mergeRegionArea),
          "regions", context);
  made.contours = rcAllocContourSet();
  Require(made.contours != nullptr &&
              rcBuildContours(&context, *made.compact, config.maxSimplificationError,
                              config.maxEdgeLen, *made.contours),
          "contours", context);
  made.polys = rcAllocPolyMesh();
  Require(made.polys != nullptr &&
              rcBuildPolyMesh(&context, *made.contours, config.maxVertsPerPoly, *made.polys),
          "polygon mesh", context);
  made.detail = rcAllocPolyMeshDetail();
  Require(made.detail != nullptr &&
              rcBuildPolyMeshDetail(&context, *made.polys, *made.compact, config.detailSampleDist,
                                    config.detailSampleMaxError, *made.detail),
          "detail mesh", context);
  if (made.polys->npolys == 0) {
    throw NavMeshError("Navigation mesh: the geometry has no surface an agent can stand on");
  }
  // Spans are rounded up to whole cells, so the surface comes out up to a cell above the ground:
  // lower it by one, onto the geometry it was made from.
  made.polys->bmin[1] -= config.ch;
  made.polys->bmax[1] -= config.ch;
  // Polygon vertices are stored relative to bmin and moved with it above; detail vertices hold
  // world heights and need lowering one by one.
  for (int i = 0; i < made.detail->nverts; ++i) made.detail->verts[i * 3 + 1] -= config.ch;
  // Detour's filter goes by flags, not areas. A polygon left at 0 is invisible to the queries.
  for (int i = 0; i < made.polys->npolys; ++i) {
    made.polys->flags[i] = made.polys->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;
  }

  dtNavMeshCreateParams params{};
  params.verts = made.polys->verts;
  params.vertCount = made.polys->nverts;
  params.polys = made.polys->polys;
  params.polyAreas = made.polys->areas;
  params.polyFlags = made.polys->flags;
  params.polyCount = made.polys->npolys;
  params.nvp = made.polys->nvp;
  params.detailMeshes = made.detail->meshes;
  params.detailVerts = made.detail->verts;
  params.detailVertsCount = made.detail->nverts;
  params.detailTris = made.detail->tris;
  params.detailTriCount = made.detail->ntris;
  // Detour takes these three in world units, unlike the cell counts in config.
  params.walkableHeight = settings.agentHeight;
  params.walkableRadius = settings.agentRadius;
  params.walkableClimb = settings.agentMaxClimb;
  std::memcpy(params.bmin, made.polys->bmin, sizeof(params.bmin));
  std::memcpy(params.bmax, made.polys->bmax, sizeof(params.bmax));
  params.cs = config.cs;
  params.ch = config.ch;
  params.buildBvTree = true;
  unsigned char* data = nullptr;
  int dataSize = 0;
  if (!dtCreateNavMeshData(&params, &data, &dataSize)) {
    throw NavMeshError("Navigation mesh: Detour could not take the polygon mesh");
  }

  // The block was allocated by Detour, and FromData takes it over.
  return FromData(data, dataSize, settings, made.polys->npolys);
}

// Takes ownership of `data`, which must come from Detour's allocator: the mesh frees it with
// itself. It is released on failure too, so a caller must not free it after either outcome.
std::shared_ptr<NavMesh> NavMesh::FromData(unsigned char* data, int size,
                                           const NavMeshBuildSettings& settings, int polygonCount) {
  std::shared_ptr<NavMesh> mesh(new NavMesh());
  mesh->settings_ = settings;
  mesh->polygonCount_ = polygonCount;
  mesh->mesh_ = dtAllocNavMesh();
  if (mesh->mesh_ == nullptr || dtStatusFailed(mesh->mesh_->init(data, size, DT_TILE_FREE_DATA))) {
    dtFree(data);
    throw NavMeshError("Navigation mesh: Detour could not set up the mesh");
  }
  mesh->query_ = dtAllocNavMeshQuery();
  // The number is the size of the search's node pool. A path search that runs out of nodes ends
  // early with the best partial path.
  if (mesh->query_ == nullptr || dtStatusFailed(mesh->query_->init(mesh->mesh_, 2048))) {
    throw NavMeshError("Navigation mesh: Detour could not set up its queries");
  }
  mesh->filter_ = std::make_unique<dtQueryFilter>();
  mesh->filter_->setIncludeFlags(kWalkFlag);
  return mesh;
}

void NavMesh::Save(const std::string& path, std::uint64_t geometryFingerprint) const {
  // The mesh was set up from a single block, so tile 0 holds all of it. The cast to const picks
  // the public getTile; the other overload is private to Detour.
  const dtMeshTile* tile = static_cast<const dtNavMesh*>(mesh_)->getTile(0);
  BakedHeader header{};
  std::memcpy(header.magic, kBakedMagic, sizeof header.magic);
  header.version = kBakedVersion;
  header.geometry = geometryFingerprint;
  header.settings = settings_;
  header.polygonCount = polygonCount_;
  header.dataSize = static_cast<std::uint32_t>(tile->dataSize);
  header.dataChecksum = Fnv1a(tile->data, static_cast<std::size_t>(tile->dataSize));
  std::vector<std::uint8_t> bytes(sizeof header + static_cast<std::size_t>(tile->dataSize));
  std::memcpy(bytes.data(), &header, sizeof header);
  std::memcpy(bytes.data() + sizeof header, tile->data, static_cast<std::size_t>(tile->dataSize));
  File::WriteAllBytes(path, bytes);
}

// Tells two kinds of refusal apart: a damaged or unreadable file throws, while a sound file made
// from other geometry or settings returns null. The damage checks come first, so a broken file is
// not taken for a stale one.
std::shared_ptr<NavMesh> NavMesh::Load(const std::string& path, std::uint64_t geometryFingerprint,
                                       const NavMeshBuildSettings& settings) {
  auto damaged = [&path](const std::string& why) {
    return NavMeshError("Navigation mesh file " + path + " is damaged: " + why);
  };
  std::vector<std::uint8_t> bytes;
  try {
    bytes = File::ReadAllBytes(path);
  } catch (const IoError& e) {
    throw NavMeshError(std::string("Navigation mesh file cannot be read: ") + e.what());
  }
  BakedHeader header{};
  // Also keeps the subtraction in the size check below from wrapping round.
  if (bytes.size() < sizeof header) throw damaged("shorter than its header");
  std::memcpy(&header, bytes.data(), sizeof header);
  if (std::memcmp(header.magic, kBakedMagic, sizeof header.magic) != 0) {
    throw damaged("not a navigation mesh file");
  }
  if (header.version != kBakedVersion) {
    throw damaged("format version " + std::to_string(header.version) + ", this game reads " +
                  std::to_string(kBakedVersion));
  }
  if (bytes.size() - sizeof header != header.dataSize) {
    throw damaged("holds " + std::to_string(bytes.size() - sizeof header) +
                  " bytes of mesh, its header says " + std::to_string(header.dataSize));
  }
  if (Fnv1a(bytes.data() + sizeof header, header.dataSize) != header.dataChecksum) {
    throw damaged("its contents do not match their checksum");
  }
  // Settings are compared byte by byte, so the smallest difference in a value makes the file
  // stale.
  if (header.geometry != geometryFingerprint ||
      std::memcmp(&header.settings, &settings, sizeof settings) != 0) {
    return nullptr;
  }
  // Copied into Detour's own memory because the mesh will free it with dtFree, and `bytes` ends
  // with this call.
  auto* data = static_cast<unsigned char*>(dtAlloc(header.dataSize, DT_ALLOC_PERM));
  if (data == nullptr) throw NavMeshError("Navigation mesh: out of memory reading " + path);
  std::memcpy(data, bytes.data() + sizeof header, header.dataSize);
  try {
    return FromData(data, static_cast<int>(header.dataSize), settings, header.polygonCount);
  } catch (const NavMeshError& e) {
    throw damaged(e.what());
  }
}

// Half sizes of the usual search box: an agent of radius 0.5 and height 2 gets 2, 4 and 2 to each
// side.
Vector3 NavMesh::searchExtents() const {
  return {settings_.agentRadius * 4.0f, settings_.agentHeight * 2.0f, settings_.agentRadius * 4.0f};
}

// Searches ever larger boxes, so a near polygon is found cheaply and a far one still turns up. The
// outputs are written only on success.
bool NavMesh::FindNearest(Vector3 point, float maxReach, Vector3& onMesh,
                          std::uint64_t& polygon) const {
  float center[3], nearest[3];
  ToRecast(point, center);
  Vector3 reach = searchExtents();
  for (;;) {
    float extents[3];
    ToRecast(reach, extents);
    dtPolyRef ref = 0;
    if (dtStatusSucceed(query_->findNearestPoly(center, extents, filter_.get(), &ref, nearest)) &&
        ref != 0) {
      onMesh = FromRecast(nearest);
      polygon = ref;
      return true;
    }
    // Tested after the search, so the last box can exceed maxReach: starting from 2 with a limit
    // of 256, the boxes are 2, 8, 32, 128 and 512.
    if (reach.x >= maxReach) return false;
    reach = reach * 4.0f;
  }
}

bool NavMesh::SamplePosition(Vector3 point, float maxDistance, Vector3& hit) const {
  float center[3], extents[3] = {maxDistance, maxDistance, maxDistance}, nearest[3];
  ToRecast(point, center);
  dtPolyRef ref = 0;
  if (dtStatusFailed(query_->findNearestPoly(center, extents, filter_.get(), &ref, nearest)) ||
      ref == 0) {
    return false;
  }
  Vector3 found = FromRecast(nearest);
  // The search covers a box, whose corners lie further out than maxDistance: with a limit of 1, a
  // point 0.9 away in both x and z is 1.27 away and refused.
  if (Vector3::Distance(found, point) > maxDistance) return false;
  hit = found;
  return true;
}

// Snaps both ends to the mesh, finds the corridor of polygons between them and pulls it tight into
// corners. If an end has no polygon nearby or the search fails, the path comes back without
// corners and with its initial status.
NavMeshPath NavMesh::CalculatePath(Vector3 from, Vector3 to) const {
  NavMeshPath path;
  float start[3], end[3], extents[3], startOn[3], endOn[3];
  ToRecast(from, start);
  ToRecast(to, end);
  ToRecast(searchExtents(), extents);
  dtPolyRef startRef = 0, endRef = 0;
  query_->findNearestPoly(start, extents, filter_.get(), &startRef, startOn);
  query_->findNearestPoly(end, extents, filter_.get(), &endRef, endOn);
  if (startRef == 0 || endRef == 0) return path;

  dtPolyRef polys[kMaxPathPolys];
  int polyCount = 0;
  dtStatus status = query_->findPath(startRef, endRef, startOn, endOn, filter_.get(), polys,
                                     &polyCount, kMaxPathPolys);
  if (dtStatusFailed(status) || polyCount == 0) return path;
  // A partial search ends at the polygon closest to the goal: head for its closest point.
  float goal[3];
  std::memcpy(goal, endOn, sizeof(goal));
  if (polys[polyCount - 1] != endRef) {
    query_->closestPointOnPoly(polys[polyCount - 1], endOn, goal, nullptr);
  }
  float corners[kMaxPathPolys * 3];
  int cornerCount = 0;
  query_->findStraightPath(startOn, goal, polys, polyCount, corners, nullptr, nullptr, &cornerCount,
                           kMaxPathPolys);
  for (int i = 0; i < cornerCount; ++i) path.corners.push_back(FromRecast(&corners[i * 3]));
  Vector3 last = path.corners.empty() ? FromRecast(startOn) : path.corners.back();
  Vector3 flatGap = last - to;
  flatGap.y = 0.0f;
  // The right polygon alone is not enough, since the goal may have been snapped some way to reach
  // it. With cells of 0.2 the path must end within 0.4 of `to` on the flat. NavCrowd::Follow
  // judges partial paths by the same limits.
  bool reached = polys[polyCount - 1] == endRef &&
                 flatGap.magnitude() <= settings_.cellSize * 2.0f &&
                 std::fabs(last.y - to.y) <= settings_.agentHeight;
  path.status = reached ? NavMeshPathStatus::PathComplete : NavMeshPathStatus::PathPartial;
  return path;
}

std::shared_ptr<NavMesh> NavMesh::active() {
  return NavMesh::state().active;
}

// Null is allowed and leaves no mesh active. The crowd notices the change on its next step.
void NavMesh::SetActive(std::shared_ptr<NavMesh> mesh) {
  NavMesh::state().active = std::move(mesh);
}

std::shared_ptr<NavMesh> NavMesh::ForScene(const std::string& key, const NavMeshGeometry& geometry,
                                           const NavMeshBuildSettings& settings,
                                           const std::string& bakedFile, NavMeshOrigin* origin) {
  NavMesh::State& state = NavMesh::state();
  const std::uint64_t fingerprint = geometry.Fingerprint();
  // The "#" closes the key, so clearing out the old meshes of "hall" by prefix below does not
  // touch those of "hall2".
  std::string full = key + "#" + std::to_string(fingerprint);
  if (auto it = state.kept.find(full); it != state.kept.end()) {
    if (origin != nullptr) *origin = NavMeshOrigin::Reused;
    return it->second;
  }
  std::shared_ptr<NavMesh> mesh;
  NavMeshOrigin made = NavMeshOrigin::Built;
  if (!bakedFile.empty() && File::Exists(bakedFile)) {
    try {
      mesh = Load(bakedFile, fingerprint, settings);
      // Load's null means stale, so `mesh` stays empty and the build below takes over, as it does
      // after an error.
      made = mesh ? NavMeshOrigin::Baked : NavMeshOrigin::RebuiltStale;
    } catch (const NavMeshError& e) {
      Debug::LogError(std::string(e.what()) + ": refused, the mesh is built instead");
      made = NavMeshOrigin::RebuiltDamaged;
    }
  }
  // Set before building, so the caller learns the reason for the build even if Build throws. In
  // that case the mesh kept earlier also stays, as it is dropped only afterwards.
  if (origin != nullptr) *origin = made;
  if (!mesh) {
    mesh = Build(geometry, settings);
    ++state.builds;
  }
  // A scene's geometry that changed replaces the mesh kept for it.
  std::erase_if(state.kept,
                [&key](const auto& entry) { return entry.first.rfind(key + "#", 0) == 0; });
  state.kept.emplace(full, mesh);
  return mesh;
}

int NavMesh::buildCount() {
  return NavMesh::state().builds;
}

// Drops only the references held here; a mesh that the crowd or other code still shares lives on
// until they let go.
void NavMesh::ResetClassState() {
  NavMesh::state() = NavMesh::State{};
}

}  // namespace engine
