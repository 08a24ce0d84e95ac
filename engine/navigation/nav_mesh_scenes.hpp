// NavMeshScenes: gives the loaded scenes their navigation mesh. Once enabled, every scene load
// makes the active mesh from the static colliders of the scenes then loaded (enabled, solid
// colliders that no Rigidbody moves and no NavMeshModifier leaves out), reusing the mesh kept for
// the same scene files and geometry, and writes one log line saying what it did. Scenes with no
// static geometry leave no active mesh; a geometry Recast cannot use is an error line, and agents
// then stand still. A scene loaded alone may have its mesh baked beside its file (BakedFile); it is
// read from there when it was made from the same geometry, and built as above when it was not.
#pragma once

#include "engine/navigation/nav_mesh.hpp"
#include "engine/physics/static_geometry.hpp"

namespace engine {

// The mesh geometry of static scenery: its triangles, each collider's a solid. A collider that
// does not close round a solid (an open mesh) has no face turned down under one turned up, so
// nothing of it is filled.
[[nodiscard]] NavMeshGeometry SceneryGeometry(StaticGeometry scenery);

class NavMeshScenes {
 public:
  // Class-wide state: one value, defined in this class's source file and fresh after its
  // ResetClassState().
  struct State;
  [[nodiscard]] static State& state();

  static void Enable(const NavMeshBuildSettings& settings = {});
  // No more meshes from loaded scenes.
  static void ResetClassState();
  // Makes the active mesh from the loaded scenes now (after scenery was added by code).
  static void Rebuild();
  // While baking, a scene loaded alone has its mesh built and written to its baked file (the
  // build's step that bakes the generated cities).
  static void SetBaking(bool baking);
  // The baked mesh file of a scene file: beside it, named as it is, ending in .navmesh.
  [[nodiscard]] static std::string BakedFile(const std::string& scenePath);
};

}  // namespace engine
