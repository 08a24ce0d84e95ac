/*
 * Turns a camera and the live lights and renderers into a draw list of instanced batches. Collect
 * advances the frame number, gathers lights, then meshes, sprites and particles, appending what is
 * to be drawn to batches found through BatchFor. Order sorts the instances and batches and fills
 * the list, so it has to run after all gathering; DropStaleBatches follows it. The list holds raw
 * pointers to batches the queue owns and reuses, so a returned list holds good only until the next
 * Collect or CollectMain.
 */
#include "engine/render/render_queue.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <span>
#include <utility>

#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/effects/particle_system.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/mesh_filter.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/particle_renderer.hpp"
#include "engine/render/primitives.hpp"
#include "engine/render/sprite_renderer.hpp"

namespace engine {
namespace {

// A batch unused for this many frames gives its mesh and texture back.
constexpr std::uint64_t kStaleFrames = 120;

// The six planes of the view volume as (normal, offset), pointing inwards, from the combined
// view-projection matrix.
struct Frustum {
  // Each row is (nx, ny, nz, d); a point p is on the inner side when n·p + d >= 0.
  float planes[6][4];

  // A point is in view when -w <= x, y, z <= w in clip space, so the matrix's fourth row plus or
  // minus one of the first three gives each plane.
  explicit Frustum(const Matrix4x4& m) {
    for (int i = 0; i < 3; ++i) {
      for (int s = 0; s < 2; ++s) {
        const float sign = s == 0 ? 1.0f : -1.0f;
        float* p = planes[i * 2 + s];
        for (int c = 0; c < 4; ++c) p[c] = m(3, c) + sign * m(i, c);
        const float length = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
        // Unit normals make the plane equation a true distance, which SphereOutside compares with
        // a radius. A zero normal is left as it is to avoid dividing by zero.
        if (length > 0.0f) {
          for (float& v : planes[i * 2 + s]) v /= length;
        }
      }
    }
  }
  // True only when the sphere lies wholly behind a single plane. One that is outside near a corner
  // of the volume may still be kept, which costs a draw but loses nothing visible.
  [[nodiscard]] bool SphereOutside(Vector3 c, float radius) const {
    for (const auto& p : planes) {
      if (p[0] * c.x + p[1] * c.y + p[2] * c.z + p[3] < -radius) return true;
    }
    return false;
  }
};

// Centre and radius in the world of a box of the mesh's bounds under `model`: the box turns into
// a parallelepiped whose farthest corners from its centre lie on one of its four diagonals.
void WorldSphere(const Matrix4x4& model, const Bounds& bounds, Vector3& centre, float& radius) {
  centre = model.MultiplyPoint3x4(bounds.center);
  // The half edges are turned and scaled by the model. The other four corners are the negatives of
  // the four sums below, so they need no test. Extents (1, 2, 2) under an identity matrix give a
  // squared length of 9 and a radius of 3.
  const Vector3 ax = model.MultiplyVector({bounds.extents.x, 0.0f, 0.0f});
  const Vector3 ay = model.MultiplyVector({0.0f, bounds.extents.y, 0.0f});
  const Vector3 az = model.MultiplyVector({0.0f, 0.0f, bounds.extents.z});
  radius = Mathf::Max(Mathf::Max((ax + ay + az).sqrMagnitude(), (ax + ay - az).sqrMagnitude()),
                      Mathf::Max((ax - ay + az).sqrMagnitude(), (ax - ay - az).sqrMagnitude()));
  radius = std::sqrt(radius);
}

// A model matrix with a negative determinant turns its mesh inside out.
bool Mirrors(const Matrix4x4& m) {
  // Determinant of the upper left 3x3 part. Scale (-1, 1, 1) gives -1 and mirrors; (-1, -1, 1)
  // gives 1 and does not, as two flips make a rotation.
  const float det = m(0, 0) * (m(1, 1) * m(2, 2) - m(1, 2) * m(2, 1)) -
                    m(0, 1) * (m(1, 0) * m(2, 2) - m(1, 2) * m(2, 0)) +
                    m(0, 2) * (m(1, 0) * m(2, 1) - m(1, 1) * m(2, 0));
  return det < 0.0f;
}

}  // namespace

std::size_t RenderQueue::KeyHash::operator()(const Key& k) const {
  const std::size_t a = std::hash<const void*>()(k.mesh);
  const std::size_t b = std::hash<const void*>()(k.texture);
  // Packs the mode without overlap: the two lowest bits are blended and mirrored, the kind sits
  // above them. A blended, unmirrored Sprite is 2 * 4 + 2 = 10.
  const auto flags =
      static_cast<std::size_t>(k.kind) * 4 + (k.blended ? 2 : 0) + (k.mirrored ? 1 : 0);
  return a ^ (b * 0x9e3779b97f4a7c15ull) ^ (flags * 0xff51afd7ed558ccdull);
}

// Recurses up to the root. The parent's matrix stands on the left, so a point goes through the
// object's own transform first. Nothing is cached, so the cost grows with the depth of the
// hierarchy.
Matrix4x4 RenderQueue::LocalToWorld(const Transform& transform) {
  Matrix4x4 local =
      Matrix4x4::TRS(transform.localPosition(), transform.localRotation(), transform.localScale());
  const Transform* parent = transform.parent();
  return parent == nullptr ? local : LocalToWorld(*parent) * local;
}

MeshBatch& RenderQueue::BatchFor(const std::shared_ptr<Mesh>& mesh,
                                 const std::shared_ptr<Texture2D>& texture, BatchKind kind,
                                 bool blended, bool mirrored) {
  const Key key{mesh.get(), texture.get(), kind, blended, mirrored};
  auto it = index_.find(key);
  MeshBatch* batch = nullptr;
  if (it != index_.end()) {
    batch = it->second;
  } else {
    // Batches are held by pointer, so the raw pointers in index_ and the references handed out
    // survive growth of this vector. The batch shares ownership of its mesh and texture, which
    // keeps the addresses in its key from being reused while it is indexed.
    batches_.push_back(std::make_unique<MeshBatch>());
    batch = batches_.back().get();
    batch->mesh = mesh;
    batch->texture = texture;
    batch->kind = kind;
    batch->blended = blended;
    batch->mirrored = mirrored;
    index_.emplace(key, batch);
  }
  // The first request in a frame empties the batch, later ones append to it. This relies on
  // frameNumber_ having been advanced before gathering; clear() keeps the arrays' capacity for the
  // new frame.
  if (batch->lastFrame != frameNumber_) {
    batch->lastFrame = frameNumber_;
    batch->instances.clear();
    batch->depths.clear();
  }
  return *batch;
}

bool RenderQueue::Translucent(const std::shared_ptr<Texture2D>& texture) {
  if (!texture) return false;
  TextureLook& look = textureLooks_[texture.get()];
  // The map is keyed by address, so a new texture could land where a dead one was; the weak
  // pointer tells them apart. The revision catches changes to the same texture.
  if (look.texture.lock() == texture && look.revision == texture->revision()) {
    return look.translucent;
  }
  look.texture = texture;
  look.revision = texture->revision();
  look.translucent = false;
  const std::span<const std::uint8_t> pixels = std::as_const(*texture).pixels();
  // Looks at the fourth byte of each four-byte texel, its alpha, and stops at the first that is
  // not 255.
  for (std::size_t i = 3; i < pixels.size(); i += 4) {
    if (pixels[i] != 255) {
      look.translucent = true;
      break;
    }
  }
  return look.translucent;
}

void RenderQueue::CollectLights(Vector3 cameraPosition) {
  frame_.lights.clear();
  pointLights_.clear();
  int directional = 0;
  for (const Light* light : Light::Live()) {
    if (light->type == LightType::Directional) {
      // Directional lights beyond the limit are passed over in live-list order, but the loop goes
      // on because point lights may still follow.
      if (directional == kMaxDirectionalLights) continue;
      ++directional;
      frame_.lights.push_back(
          {LightType::Directional, light->direction(), light->radiance(), 0.0f});
    } else {
      const Vector3 p = light->transform()->position();
      pointLights_.push_back({(p - cameraPosition).sqrMagnitude(),
                              {LightType::Point, p, light->radiance(), light->range}});
    }
  }
  // Squared distances sort the same as distances and spare the square root.
  std::sort(pointLights_.begin(), pointLights_.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::size_t i = 0; i < pointLights_.size() && i < kMaxPointLights; ++i) {
    frame_.lights.push_back(pointLights_[i].second);
  }
  frame_.ambient = Light::SceneAmbient();
}

const DrawList& RenderQueue::Collect(const Camera& camera, float aspect) {
  ++frameNumber_;
  frame_.hasCamera = true;
  frame_.view = camera.worldToCameraMatrix();
  frame_.projection = camera.projectionMatrix(aspect);
  frame_.cameraPosition = camera.transform()->position();
  frame_.background = camera.backgroundColor;
  frame_.batches.clear();
  frame_.objectsDrawn = 0;
  frame_.objectsCulled = 0;
  CollectLights(frame_.cameraPosition);
  const Frustum frustum(frame_.projection * frame_.view);
  const Vector3 eye = frame_.cameraPosition;
  const Vector3 ahead = camera.transform()->forward();
  // Pixels across an object of size 1 at distance 1, and the largest size for distance 1 that
  // is drawn coarse.
  const float pixelsPerSlope =
      static_cast<float>(pictureHeight_) * 0.5f /
      std::tan(Mathf::Clamp(camera.fieldOfView, 1.0f, 179.0f) * 0.5f * Mathf::Deg2Rad);
  // At height 1080 and a 60 degree field of view, pixelsPerSlope is about 935 and coarseSlope
  // about 0.0257, so at depth 100 a diameter below about 2.57 is coarse. Height 0 gives slope 0,
  // which no diameter is below.
  const float coarseSlope = pictureHeight_ > 0 ? kCoarseBelowPixels / pixelsPerSlope : 0.0f;

  for (const MeshRenderer* renderer : MeshRenderer::Live()) {
    const MeshFilter* filter = renderer->GetComponent<MeshFilter>();
    if (filter == nullptr || !filter->mesh || filter->mesh->triangleCount() == 0) continue;
    const Matrix4x4 model = LocalToWorld(*renderer->transform());
    Vector3 centre;
    float radius = 0.0f;
    WorldSphere(model, filter->mesh->bounds(), centre, radius);
    if (frustum.SphereOutside(centre, radius)) {
      ++frame_.objectsCulled;
      continue;
    }
    const bool blended = renderer->color.a < 1.0f || Translucent(renderer->texture);
    // Distance along the viewing direction, not straight to the eye. It can be negative when the
    // centre is behind the camera but the sphere reaches into view; the coarse test then fails.
    const float depth = Vector3::Dot(centre - eye, ahead);
    const bool coarse = filter->mesh->coarse && 2.0f * radius < coarseSlope * depth;
    MeshBatch& batch =
        BatchFor(coarse ? filter->mesh->coarse : filter->mesh, renderer->texture,
                 renderer->lit ? BatchKind::Lit : BatchKind::Unlit, blended, Mirrors(model));
    batch.instances.push_back({model, renderer->color, {0.0f, 0.0f, 1.0f, 1.0f}});
    batch.depths.push_back(depth);
    ++frame_.objectsDrawn;
  }

  const std::shared_ptr<Mesh>& quad = Primitives::Shared(PrimitiveType::Quad);
  for (const SpriteRenderer* renderer : SpriteRenderer::Live()) {
    if (!renderer->sprite) continue;
    const Sprite& sprite = *renderer->sprite;
    const Vector2 size = renderer->size();
    // The unit quad is centred; move it so the sprite's pivot sits on the object.
    const Vector3 offset((0.5f - sprite.pivot().x) * size.x, (0.5f - sprite.pivot().y) * size.y,
                         0.0f);
    // The flip is a negative scale about the quad's own centre, applied before the offset, so a
    // flipped sprite covers the same rectangle.
    const Matrix4x4 model = LocalToWorld(*renderer->transform()) *
                            Matrix4x4::TRS(offset, Quaternion::identity(),
                                           {renderer->flipX ? -size.x : size.x,
                                            renderer->flipY ? -size.y : size.y, 1.0f});
    Vector3 centre;
    float radius = 0.0f;
    WorldSphere(model, quad->bounds(), centre, radius);
    if (frustum.SphereOutside(centre, radius)) {
      ++frame_.objectsCulled;
      continue;
    }
    const Texture2D& texture = *sprite.texture();
    const Rect r = sprite.rect();
    // In a texture 100 high, a rect with y 10 and height 20 gets v offset 1 - 30 / 100 = 0.7 and v
    // size 0.2.
    const float tw = static_cast<float>(texture.width()), th = static_cast<float>(texture.height());
    // Texture rows run top-down and the quad's v runs bottom-up.
    MeshInstance instance{model,
                          renderer->color,
                          {r.x / tw, 1.0f - (r.y + r.height) / th, r.width / tw, r.height / th}};
    MeshBatch& batch = BatchFor(quad, sprite.texture(), BatchKind::Sprite);
    batch.instances.push_back(instance);
    batch.depths.push_back(Vector3::Dot(centre - eye, ahead));
    ++frame_.objectsDrawn;
  }

  CollectParticles(camera.transform()->rotation(), quad, eye, ahead);
  Order();
  DropStaleBatches();
  return frame_;
}

void RenderQueue::Order() {
  for (const auto& batch : batches_) {
    if (batch->lastFrame != frameNumber_ || batch->instances.empty()) continue;
    MeshBatch& b = *batch;
    // Solid instances nearest first, see-through ones farthest first.
    const float sign = b.blended ? -1.0f : 1.0f;
    // Negating the key for blended batches lets one ascending sort serve both directions: depths 2
    // and 5 become -2 and -5, and 5 comes first. Equal depths fall back to the index, so ties keep
    // the order they were added in.
    order_.clear();
    for (std::size_t i = 0; i < b.instances.size(); ++i) {
      order_.emplace_back(sign * b.depths[i], static_cast<std::uint32_t>(i));
    }
    std::sort(order_.begin(), order_.end());
    sorted_.clear();
    for (std::size_t i = 0; i < order_.size(); ++i) {
      sorted_.push_back(b.instances[order_[i].second]);
      b.depths[i] = sign * order_[i].first;
    }
    // The old array becomes the scratch space for the next batch. From here depths.front() is the
    // nearest instance of a solid batch or the farthest of a blended one, which the batch sort
    // below relies on.
    b.instances.swap(sorted_);
    frame_.batches.push_back(&b);
  }
  // Solid batches grouped by how they are shaded, then nearest first; see-through ones after
  // them, farthest first.
  std::stable_sort(frame_.batches.begin(), frame_.batches.end(),
                   [](const MeshBatch* a, const MeshBatch* b) {
                     if (a->blended != b->blended) return b->blended;
                     if (a->blended) return a->depths.front() > b->depths.front();
                     if (a->kind != b->kind) return a->kind < b->kind;
                     // The order of addresses means nothing in itself; it only brings batches with
                     // the same texture together.
                     if (a->texture != b->texture) return a->texture < b->texture;
                     return a->depths.front() < b->depths.front();
                   });
}

void RenderQueue::CollectParticles(Quaternion facing, const std::shared_ptr<Mesh>& quad,
                                   Vector3 eye, Vector3 ahead) {
  for (const ParticleSystemRenderer* renderer : ParticleSystemRenderer::Live()) {
    const ParticleSystem* system = renderer->GetComponent<ParticleSystem>();
    if (system == nullptr || system->particleCount() == 0) continue;
    const Vector3 origin = renderer->transform()->position();
    const Quaternion rotation = renderer->transform()->rotation();
    const std::vector<float>& ages = system->ages();
    // Ages are matched to the latest spawn numbers: with 50 spawned and 12 alive, entry 0 is
    // particle 38 and entry 11 is particle 49. Offset is given that number.
    const std::uint64_t first = system->spawnedCount() - ages.size();
    // The fallback to 1 keeps the division below from dividing by zero.
    const float lifetime = system->startLifetime > 0.0f ? system->startLifetime : 1.0f;
    MeshBatch& batch = BatchFor(
        quad, renderer->texture ? renderer->texture : ParticleSystemRenderer::DefaultTexture(),
        BatchKind::Sprite);
    for (std::size_t i = 0; i < ages.size(); ++i) {
      const float k = Mathf::Clamp01(ages[i] / lifetime);
      const float size = Mathf::LerpUnclamped(renderer->startSize, renderer->endSize, k);
      const Vector3 at = origin + renderer->Offset(first + i, ages[i], rotation);
      // Turned as the camera is, a quad faces it squarely.
      batch.instances.push_back({Matrix4x4::TRS(at, facing, {size, size, 1.0f}),
                                 Color::Lerp(renderer->startColor, renderer->endColor, k),
                                 {0.0f, 0.0f, 1.0f, 1.0f}});
      batch.depths.push_back(Vector3::Dot(at - eye, ahead));
      ++frame_.objectsDrawn;
    }
  }
}

const DrawList& RenderQueue::CollectMain(float aspect) {
  const Camera* camera = Camera::main();
  if (camera != nullptr) return Collect(*camera, aspect);
  // The frame number advances without a camera too, so unused batches keep ageing and are
  // released.
  ++frameNumber_;
  frame_ = DrawList{};
  DropStaleBatches();
  return frame_;
}

void RenderQueue::DropStaleBatches() {
  // The sweep runs every 120th frame, so a batch goes 120 to 239 frames after its last use: one
  // last used in frame 1 is 119 old at frame 120 and stays until 240.
  if (frameNumber_ % kStaleFrames != 0) return;
  auto stale = [&](const std::unique_ptr<MeshBatch>& b) {
    return frameNumber_ - b->lastFrame >= kStaleFrames;
  };
  if (std::none_of(batches_.begin(), batches_.end(), stale)) return;
  // Index entries go first, while the batches that supply their keys still exist; otherwise index_
  // would keep dangling pointers.
  for (const auto& b : batches_) {
    if (stale(b))
      index_.erase(Key{b->mesh.get(), b->texture.get(), b->kind, b->blended, b->mirrored});
  }
  batches_.erase(std::remove_if(batches_.begin(), batches_.end(), stale), batches_.end());
  // Done after the batches have let go of their textures, so a look whose texture died with them
  // is removed in the same sweep.
  std::erase_if(textureLooks_, [](const auto& entry) { return entry.second.texture.expired(); });
}

}  // namespace engine
