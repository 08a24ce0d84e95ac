// RenderAssets: mesh files and textures named by scene data. A path is taken relative to the
// folder of the scene file that names it. Files are read once and shared; a picture that cannot
// be read is an error line and a magenta-and-black checker texture, so the object stays visible
// and the fault shows.
#pragma once

#include <memory>
#include <string>

#include "engine/core/field_codec.hpp"
#include "engine/images/texture.hpp"
#include "engine/render/mesh.hpp"

namespace engine {

class RenderAssets {
 public:
  // Class-wide state: one value, defined in this class's source file and fresh after its
  // ResetClassState().
  struct State;
  [[nodiscard]] static State& state();

  // Mesh data file (JSON):
  //   {"vertices": [[x, y, z], ...], "normals": [[x, y, z], ...], "uv": [[u, v], ...],
  //    "triangles": [i, j, k, ...]}
  // "normals" and "uv" may be left out (normals are then worked out from the faces). Throws
  // DataError naming the file and what was wrong.
  [[nodiscard]] static std::shared_ptr<Mesh> ReadMeshFile(const std::string& path);
  // Cached by path, failures too (one error line per broken file, however many objects name it):
  // on failure an error line and the cube.
  [[nodiscard]] static std::shared_ptr<Mesh> LoadMesh(const std::string& path);
  // Cached by path as meshes are; on failure an error line and the placeholder texture.
  [[nodiscard]] static std::shared_ptr<Texture2D> LoadTexture(const std::string& path);
  [[nodiscard]] static const std::shared_ptr<Texture2D>& PlaceholderTexture();
  // `path` as seen from the folder of `sceneFile` (absolute paths stay as they are).
  [[nodiscard]] static std::string Resolve(const std::string& sceneFile, const std::string& path);
  static void ResetClassState();
};

// A texture field in scene data: a picture path relative to the scene file (read through
// RenderAssets::LoadTexture, shared and cached), or null for none.
template <>
struct FieldCodec<std::shared_ptr<Texture2D>> {
  static FieldError Read(const nlohmann::json& value, std::shared_ptr<Texture2D>& out,
                         FieldContext& context);
};

}  // namespace engine
