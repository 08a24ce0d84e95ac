/*
 * Loads meshes and pictures by path and keeps them, so a path asked for again returns the same
 * object without another read. A load that fails is logged and remembered as a cube or a checker
 * picture, so callers can go on and the error is not repeated for that path until ResetClassState.
 * ReadMeshFile skips the cache and throws instead. The field codec at the end turns a path in a
 * data field into a texture through Resolve and LoadTexture.
 */
#include "engine/render/render_assets.hpp"

#include <filesystem>
#include <map>
#include <stdexcept>

#include "engine/data/data_error.hpp"
#include "engine/images/image_conversion.hpp"
#include "engine/io/file.hpp"
#include "engine/platform/log.hpp"
#include "engine/render/primitives.hpp"

namespace engine {

// Keys are the path strings as given, so two spellings of one file load twice. The pointers keep
// their assets alive until ResetClassState.
struct RenderAssets::State {
  std::map<std::string, std::shared_ptr<Mesh>> meshes;
  std::map<std::string, std::shared_ptr<Texture2D>> textures;
};

RenderAssets::State& RenderAssets::state() {
  // Made on first use: the layers above reach the engine from their static initialisers.
  static State value;
  return value;
}

namespace {

// [[a, b, c], ...] into vectors of N floats; `what` names the list in messages.
template <class V, int N>
std::vector<V> ReadRows(const nlohmann::json& doc, const char* key, const std::string& where) {
  std::vector<V> rows;
  // A missing list comes back empty, which lets SetGeometry fill in normals and coordinates. The
  // test has to come first, since operator[] on a const json needs the key to exist.
  if (!doc.contains(key)) return rows;
  const nlohmann::json& list = doc[key];
  if (!list.is_array()) {
    throw DataError(where + ": \"" + key + "\": expected an array, got " + JsonKind(list));
  }
  rows.reserve(list.size());
  for (std::size_t i = 0; i < list.size(); ++i) {
    const nlohmann::json& row = list[i];
    if (!row.is_array() || row.size() != N) {
      throw DataError(where + ": \"" + key + "\" item " + std::to_string(i) + ": expected " +
                      std::to_string(N) + " numbers");
    }
    float v[N];
    for (int k = 0; k < N; ++k) {
      if (!row[static_cast<std::size_t>(k)].is_number()) {
        throw DataError(where + ": \"" + key + "\" item " + std::to_string(i) +
                        ": expected numbers, got " + JsonKind(row[static_cast<std::size_t>(k)]));
      }
      v[k] = row[static_cast<std::size_t>(k)].get<float>();
    }
    if constexpr (N == 3) {
      rows.push_back({v[0], v[1], v[2]});
    } else {
      rows.push_back({v[0], v[1]});
    }
  }
  return rows;
}

}  // namespace

std::shared_ptr<Mesh> RenderAssets::ReadMeshFile(const std::string& path) {
  const nlohmann::json doc = ReadJsonFile(path);
  const std::string where = "mesh file " + path;
  if (!doc.is_object()) throw DataError(where + ": expected an object, got " + JsonKind(doc));
  // An unknown key is refused so that a slip such as "normal" is reported instead of leaving the
  // normals to be worked out unnoticed.
  for (const auto& [key, value] : doc.items()) {
    if (key != "vertices" && key != "normals" && key != "uv" && key != "triangles") {
      throw DataError(where + ": unknown key \"" + key + "\"");
    }
  }
  if (!doc.contains("vertices") || !doc.contains("triangles")) {
    throw DataError(where + ": needs \"vertices\" and \"triangles\"");
  }
  auto vertices = ReadRows<Vector3, 3>(doc, "vertices", where);
  auto normals = ReadRows<Vector3, 3>(doc, "normals", where);
  auto uv = ReadRows<Vector2, 2>(doc, "uv", where);
  const nlohmann::json& list = doc["triangles"];
  if (!list.is_array()) {
    throw DataError(where + ": \"triangles\": expected an array, got " + JsonKind(list));
  }
  std::vector<std::uint32_t> triangles;
  triangles.reserve(list.size());
  for (std::size_t i = 0; i < list.size(); ++i) {
    // The JSON parser stores whole numbers from 0 up as unsigned, so -1 and 2.0 are turned away
    // here.
    if (!list[i].is_number_unsigned()) {
      throw DataError(where + ": \"triangles\" item " + std::to_string(i) +
                      ": expected a vertex index, got " + JsonKind(list[i]));
    }
    const auto index = list[i].get<std::uint64_t>();
    // Compared in 64 bits: 4294967296 would become 0 if it were narrowed first.
    if (index >= vertices.size()) {
      throw DataError(where + ": \"triangles\" item " + std::to_string(i) + " is " +
                      std::to_string(index) + ", but there are " + std::to_string(vertices.size()) +
                      " vertices");
    }
    triangles.push_back(static_cast<std::uint32_t>(index));
  }
  auto mesh = std::make_shared<Mesh>(std::filesystem::path(path).stem().string());
  // SetGeometry still checks the lengths of the lists; its exception becomes a DataError because
  // that is the only type LoadMesh catches.
  try {
    mesh->SetGeometry(std::move(vertices), std::move(normals), std::move(uv), std::move(triangles));
  } catch (const std::invalid_argument& e) {
    throw DataError(where + ": " + e.what());
  }
  return mesh;
}

std::shared_ptr<Mesh> RenderAssets::LoadMesh(const std::string& path) {
  auto& meshes = RenderAssets::state().meshes;
  if (auto it = meshes.find(path); it != meshes.end()) return it->second;
  try {
    auto mesh = ReadMeshFile(path);
    meshes[path] = mesh;
    return mesh;
  } catch (const DataError& e) {
    Debug::LogError(std::string(e.what()) + "; showing a cube instead");
    // This is the shared primitive itself, not a copy, so editing the returned mesh would change
    // every cube that uses it.
    meshes[path] = Primitives::Shared(PrimitiveType::Cube);
    return meshes[path];
  }
}

std::shared_ptr<Texture2D> RenderAssets::LoadTexture(const std::string& path) {
  auto& textures = RenderAssets::state().textures;
  if (auto it = textures.find(path); it != textures.end()) return it->second;
  std::string error;
  try {
    auto texture = std::make_shared<Texture2D>(1, 1);
    ImageLoadResult result = ImageConversion::LoadImage(*texture, File::ReadAllBytes(path));
    if (result) {
      textures[path] = texture;
      return texture;
    }
    error = "texture " + path + ": " + result.error;
  } catch (const std::exception& e) {
    error = std::string("texture: ") + e.what();
  }
  Debug::LogError(error + "; showing the placeholder instead");
  textures[path] = PlaceholderTexture();
  return PlaceholderTexture();
}

const std::shared_ptr<Texture2D>& RenderAssets::PlaceholderTexture() {
  static const std::shared_ptr<Texture2D> placeholder = [] {
    auto texture = std::make_shared<Texture2D>(8, 8);
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        // Blocks of 2 x 2 pixels: (3, 3) gives 1 + 1 = 2, magenta; (2, 0) gives 1 + 0 = 1, black.
        const bool magenta = ((x / 2) + (y / 2)) % 2 == 0;
        texture->SetPixel(x, y, magenta ? Color32{255, 0, 255, 255} : Color32{0, 0, 0, 255});
      }
    }
    texture->filterMode = FilterMode::Point;
    return texture;
  }();
  return placeholder;
}

std::string RenderAssets::Resolve(const std::string& sceneFile, const std::string& path) {
  const std::filesystem::path p(path);
  if (p.is_absolute() || sceneFile.empty()) return path;
  // "scenes/town.json" with "../img/wall.png" gives "img/wall.png". Normalising also lets
  // different spellings share one cache entry.
  return (std::filesystem::path(sceneFile).parent_path() / p).lexically_normal().string();
}

void RenderAssets::ResetClassState() {
  // Objects still held elsewhere live on; the next load of a path reads the file again, even one
  // that failed before.
  RenderAssets::state().meshes.clear();
  RenderAssets::state().textures.clear();
}

FieldError FieldCodec<std::shared_ptr<Texture2D>>::Read(const nlohmann::json& value,
                                                        std::shared_ptr<Texture2D>& out,
                                                        FieldContext& context) {
  if (value.is_null()) {
    out.reset();
  } else if (value.is_string()) {
    // A picture that fails to load is no field error: `out` gets the placeholder. Only a value of
    // the wrong kind is reported, and that leaves `out` unchanged.
    out = RenderAssets::LoadTexture(RenderAssets::Resolve(context.file, value.get<std::string>()));
  } else {
    return "expected a picture path, got " + detail::JsonKind(value);
  }
  return std::nullopt;
}

}  // namespace engine
