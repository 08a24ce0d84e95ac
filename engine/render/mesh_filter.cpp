/*
 * Reads the "mesh" field of scene data into a shared mesh pointer: null clears it, a primitive
 * name takes the shared built-in mesh, and a {"file": path} object goes through RenderAssets,
 * which resolves the path against the scene file and caches the result. A value of another form
 * returns an error text and leaves the filter's mesh as it was.
 */
#include "engine/render/mesh_filter.hpp"

#include "engine/core/registry.hpp"
#include "engine/render/primitives.hpp"
#include "engine/render/render_assets.hpp"

namespace engine {

ROBOCITY_REGISTER(MeshFilter, t) {
  t.FieldReader(
      "mesh",
      [](MeshFilter& filter, const nlohmann::json& value, FieldContext& context) -> FieldError {
        if (value.is_null()) {
          filter.mesh.reset();
          return std::nullopt;
        }
        if (value.is_string()) {
          auto type = Primitives::Parse(value.get<std::string>());
          if (!type) {
            return "unknown primitive \"" + value.get<std::string>() +
                   "\" (one of Cube, Sphere, Capsule, Cylinder, Plane, Quad, or {\"file\": path})";
          }
          filter.mesh = Primitives::Shared(*type);
          return std::nullopt;
        }
        // The size check turns away an object with further keys, so a stray key is reported
        // instead of ignored.
        if (value.is_object() && value.size() == 1 && value.contains("file") &&
            value["file"].is_string()) {
          filter.mesh = RenderAssets::LoadMesh(
              RenderAssets::Resolve(context.file, value["file"].get<std::string>()));
          return std::nullopt;
        }
        return "expected a primitive name or {\"file\": path}, got " + detail::JsonKind(value);
      });
}

}  // namespace engine
