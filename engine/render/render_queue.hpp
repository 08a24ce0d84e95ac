// RenderQueue: turns the live cameras, lights and renderers into what one frame draws. Objects
// that share a mesh, a texture and a shading mode become one batch of instances (a matrix, a
// colour and a texture rectangle each), so a city of thousands of boxes is a handful of draws.
// Particles are billboards in the sprite batches. Objects wholly outside the camera's view are
// left out. Solid batches come first, grouped by shading and texture and nearest first, each
// batch's instances front to back, so hidden surfaces fail the depth test before they are
// shaded; see-through ones (sprites, particles, meshes with a translucent colour or texture)
// follow, farthest first and their instances back to front, so each blends over what lies
// behind it. Batches and their instance arrays are kept from frame to frame, so a steady scene
// allocates nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/images/texture.hpp"
#include "engine/math/matrix4x4.hpp"
#include "engine/render/light.hpp"
#include "engine/render/mesh.hpp"

namespace engine {

class Camera;
class Transform;

// What a vertex shader reads per instance, laid out as the GPU buffer holds it.
struct MeshInstance {
  Matrix4x4 model;
  Color color;
  float uvRect[4] = {0.0f, 0.0f, 1.0f, 1.0f};  // offset u, v and size u, v within the texture
};

enum class BatchKind { Lit, Unlit, Sprite };

struct MeshBatch {
  std::shared_ptr<Mesh> mesh;
  std::shared_ptr<Texture2D> texture;  // null: colour only
  BatchKind kind = BatchKind::Lit;
  bool blended = false;   // see-through: drawn after the solid world, blended over it
  bool mirrored = false;  // instances turned inside out by a negative scale: front faces swap
  std::vector<MeshInstance> instances;
  std::vector<float> depths;  // each instance's distance in front of the camera
  std::uint64_t lastFrame = 0;
};

struct LightData {
  LightType type = LightType::Directional;
  Vector3 vector;  // travel direction (directional) or position (point)
  Color radiance;
  float range = 0.0f;
};

struct DrawList {
  bool hasCamera = false;
  Matrix4x4 view = Matrix4x4::identity();
  Matrix4x4 projection = Matrix4x4::identity();
  Vector3 cameraPosition;
  Color background = Color::black();
  Color ambient = Light::kDefaultAmbient;
  std::vector<LightData> lights;  // directional first, then the point lights nearest the camera
  // Solid batches, then see-through ones, in drawing order; only those with instances this
  // frame.
  std::vector<const MeshBatch*> batches;
  int objectsDrawn = 0;
  int objectsCulled = 0;
};

class RenderQueue {
 public:
  static constexpr int kMaxDirectionalLights = 4;
  static constexpr int kMaxPointLights = 8;

  // An object whose bounds span less than this many pixels across its middle, in a picture of
  // the height given to SetPictureHeight, is drawn with its mesh's coarse shape when it has one.
  static constexpr float kCoarseBelowPixels = 24.0f;
  // The height in pixels of the picture drawn (0, as made: coarse shapes are never used).
  void SetPictureHeight(int pixels) { pictureHeight_ = pixels; }

  // The frame as `camera` sees it in a picture of the given aspect (width / height).
  const DrawList& Collect(const Camera& camera, float aspect);
  // The frame of Camera::main(), or an empty black frame when there is none.
  const DrawList& CollectMain(float aspect);
  [[nodiscard]] const DrawList& frame() const { return frame_; }
  [[nodiscard]] std::size_t batchCount() const { return batches_.size(); }

  // The object's local-to-world matrix through its parents.
  [[nodiscard]] static Matrix4x4 LocalToWorld(const Transform& transform);

 private:
  struct Key {
    const Mesh* mesh;
    const Texture2D* texture;
    BatchKind kind;
    bool blended;
    bool mirrored;
    bool operator==(const Key&) const = default;
  };
  // Whether a texture has texels that are not fully opaque, worked out once per revision.
  struct TextureLook {
    std::weak_ptr<Texture2D> texture;
    std::uint64_t revision = 0;
    bool translucent = false;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const;
  };

  MeshBatch& BatchFor(const std::shared_ptr<Mesh>& mesh, const std::shared_ptr<Texture2D>& texture,
                      BatchKind kind, bool blended = true, bool mirrored = false);
  [[nodiscard]] bool Translucent(const std::shared_ptr<Texture2D>& texture);
  void Order();
  void CollectLights(Vector3 cameraPosition);
  void CollectParticles(Quaternion facing, const std::shared_ptr<Mesh>& quad, Vector3 eye,
                        Vector3 ahead);
  void DropStaleBatches();

  DrawList frame_;
  std::uint64_t frameNumber_ = 0;
  int pictureHeight_ = 0;
  std::vector<std::unique_ptr<MeshBatch>> batches_;
  std::unordered_map<Key, MeshBatch*, KeyHash> index_;
  std::vector<std::pair<float, LightData>> pointLights_;
  std::unordered_map<const Texture2D*, TextureLook> textureLooks_;
  // Scratch space for putting a batch's instances in order.
  std::vector<std::pair<float, std::uint32_t>> order_;
  std::vector<MeshInstance> sorted_;
};

}  // namespace engine
