// NavMesh: where agents can walk, built with Recast from world-space triangles (the static
// scenery of a scene) and queried with Detour: the nearest point on the mesh, and paths that
// either reach their end or stop at the closest point they can reach. The mesh the agents use is
// the active one; a scene's mesh is made at load and kept per scene file and geometry, so a scene
// loaded again does not rebuild it. A mesh can be baked into a file beside its scene (Save) and
// read back at load (Load) instead of being built: the file carries the fingerprint of the
// geometry it was made from, so a scene whose scenery changed since is seen to need a new one.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/math/math.hpp"

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace engine {

// Triangles in world space; Cross(b - a, c - a) points out of the solid, so a floor's faces it up.
struct NavMeshGeometry {
  // A run of triangles that closes round a solid (a box, a closed collider). Recast sees surfaces
  // only: under a building it would find the sidewalk it stands on and make a walkable room inside
  // the walls, where an agent placed into the wall would then stay. What a solid encloses is
  // filled instead, so only its top can be walked on.
  struct Solid {
    std::size_t firstTriangle = 0;
    std::size_t triangleCount = 0;
  };

  std::vector<Vector3> vertices;
  std::vector<int> indices;  // three per triangle
  std::vector<Solid> solids;

  // A box with its twelve triangles facing out, a solid.
  void AddBox(Vector3 center, Vector3 halfExtents, Quaternion rotation = Quaternion::identity());
  void AddTriangle(Vector3 a, Vector3 b, Vector3 c);
  [[nodiscard]] std::size_t triangleCount() const { return indices.size() / 3; }
  // Changes whenever a vertex or a triangle changes.
  [[nodiscard]] std::uint64_t Fingerprint() const;
};

// The agent the mesh is made for and the grid Recast rasterises at.
struct NavMeshBuildSettings {
  float agentRadius = 0.5f;
  float agentHeight = 2.0f;
  float agentMaxClimb = 0.4f;
  float agentMaxSlope = 45.0f;  // degrees
  float cellSize = 0.25f;
  float cellHeight = 0.2f;
};

// Where ForScene took its mesh from.
// Where ForScene took its mesh from: kept from before, read from its baked file, or built (with no
// baked file, or in place of a stale or a damaged one).
enum class NavMeshOrigin { Reused, Baked, Built, RebuiltStale, RebuiltDamaged };

enum class NavMeshPathStatus { PathComplete, PathPartial, PathInvalid };

struct NavMeshPath {
  std::vector<Vector3> corners;  // from the start to the end (or the closest reachable point)
  NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;
};

class NavMeshError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class NavMesh {
 public:
  // Class-wide state: one value, defined in this class's source file and fresh after its
  // ResetClassState().
  struct State;
  [[nodiscard]] static State& state();

  // Throws NavMeshError when the geometry holds nothing to walk on or Recast fails a step.
  [[nodiscard]] static std::shared_ptr<NavMesh> Build(const NavMeshGeometry& geometry,
                                                      const NavMeshBuildSettings& settings = {});
  ~NavMesh();
  NavMesh(const NavMesh&) = delete;
  NavMesh& operator=(const NavMesh&) = delete;

  // The closest point on the mesh within `maxDistance` of `point`.
  [[nodiscard]] bool SamplePosition(Vector3 point, float maxDistance, Vector3& hit) const;
  // A path from the mesh point nearest `from` toward `to`: complete when it ends at `to` (within
  // the mesh's cell size), partial when it stops at the closest point it can reach, invalid when
  // either end is off the mesh.
  [[nodiscard]] NavMeshPath CalculatePath(Vector3 from, Vector3 to) const;
  [[nodiscard]] int polygonCount() const { return polygonCount_; }
  [[nodiscard]] const NavMeshBuildSettings& settings() const { return settings_; }
  // How far around a point the mesh is searched for its nearest polygon.
  [[nodiscard]] Vector3 searchExtents() const;
  // The mesh point nearest `point`, searching ever wider up to `maxReach` metres around it; the
  // polygon it lies on goes to `polygon`. False when there is none that close.
  bool FindNearest(Vector3 point, float maxReach, Vector3& onMesh, std::uint64_t& polygon) const;

  // Writes the mesh to `path` (atomically) with the fingerprint of the geometry it was made from.
  // Throws IoError when the file cannot be written.
  void Save(const std::string& path, std::uint64_t geometryFingerprint) const;
  // Reads a mesh Save wrote. Null when the file was made from other geometry (another
  // fingerprint) or for other build settings: it is stale. Throws NavMeshError naming the file when
  // it cannot be read, is no mesh file, is of another format version or its contents are damaged.
  [[nodiscard]] static std::shared_ptr<NavMesh> Load(const std::string& path,
                                                     std::uint64_t geometryFingerprint,
                                                     const NavMeshBuildSettings& settings = {});

  [[nodiscard]] dtNavMesh* detour() const { return mesh_; }
  [[nodiscard]] const dtQueryFilter& filter() const { return *filter_; }

  // The mesh agents walk on (null: none; agents wait).
  [[nodiscard]] static std::shared_ptr<NavMesh> active();
  static void SetActive(std::shared_ptr<NavMesh> mesh);
  // Reuses the mesh kept for this key (a scene file) and geometry, else reads it from `bakedFile`
  // when one is named and exists, else builds it: in place of a stale baked file (`origin` says
  // so), or of a damaged one, which is refused with an error line. `origin` (when given) says
  // where the mesh came from.
  [[nodiscard]] static std::shared_ptr<NavMesh> ForScene(const std::string& key,
                                                         const NavMeshGeometry& geometry,
                                                         const NavMeshBuildSettings& settings = {},
                                                         const std::string& bakedFile = {},
                                                         NavMeshOrigin* origin = nullptr);
  // How many meshes ForScene built so far (it reuses the others).
  [[nodiscard]] static int buildCount();
  // Drops the active mesh and the kept ones (tests).
  static void ResetClassState();

 private:
  NavMesh() = default;
  // Takes Detour's mesh data (allocated with dtAlloc; freed with the mesh).
  static std::shared_ptr<NavMesh> FromData(unsigned char* data, int size,
                                           const NavMeshBuildSettings& settings, int polygonCount);

  dtNavMesh* mesh_ = nullptr;
  dtNavMeshQuery* query_ = nullptr;
  std::unique_ptr<dtQueryFilter> filter_;
  NavMeshBuildSettings settings_;
  int polygonCount_ = 0;
};

}  // namespace engine
