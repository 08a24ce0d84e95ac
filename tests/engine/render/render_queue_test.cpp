/*
 * Checks what the render queue collects for a frame: which objects are drawn, how they are grouped
 * into batches and in what order. Each case places shapes before the camera, calls CollectMain
 * with the aspect ratio of the picture, and reads the batches, lights and counts of the frame
 * returned. Objects share a batch when mesh, texture, lighting, see-through state and mirroring
 * agree, and each keeps its own matrix and colour as an instance. No picture is drawn, so the
 * expected values follow from positions alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/light.hpp"
#include "engine/render/mesh_filter.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/primitives.hpp"
#include "engine/render/render_queue.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "tests/engine/engine_fixture.hpp"

using engine::BatchKind;
using engine::Color;
using engine::GameObject;
using engine::MeshRenderer;
using engine::Primitives;
using engine::PrimitiveType;
using engine::RenderQueue;
using engine::Vector3;

namespace {

class RenderQueueTest : public enginetest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    GameObject* cam = GameObject::Create("Cam");
    cam->SetTag("MainCamera");
    // The camera looks along +z from here, so an object at depth z is z + 10 metres away; the
    // distances in the cases below build on this.
    cam->transform()->SetPosition({0, 0, -10});
    cam->AddComponent<engine::Camera>();
  }
  MeshRenderer* Add(PrimitiveType type, Vector3 at, Color color = Color::white()) {
    GameObject* go = GameObject::Create("Shape");
    go->transform()->SetPosition(at);
    // The mesh is the shared one, so shapes of the same type can meet in one batch.
    go->AddComponent<engine::MeshFilter>()->mesh = Primitives::Shared(type);
    auto* renderer = go->AddComponent<MeshRenderer>();
    renderer->color = color;
    return renderer;
  }
  RenderQueue queue;
};

}  // namespace

TEST_F(RenderQueueTest, SameMeshAndTextureShareOneBatchWithEachObjectsMatrixAndColour) {
  // Position and colour come from the same i: x equals the red value. An instance that got another
  // object's colour would break that match, and the reds add up to (0 + ... + 99) / 100 = 49.5.
  for (int i = 0; i < 100; ++i) Add(PrimitiveType::Cube, {i * 0.01f, 0, 0}, Color(i / 100.f, 0, 0));
  Add(PrimitiveType::Sphere, {0, 1, 0});
  MeshRenderer* unlit = Add(PrimitiveType::Cube, {0, -1, 0});
  unlit->lit = false;
  const auto& frame = queue.CollectMain(16.0f / 9.0f);
  ASSERT_TRUE(frame.hasCamera);
  // The lit cubes, the lit sphere and the unlit cube, which has the same mesh as the others but
  // can't share their batch.
  ASSERT_EQ(frame.batches.size(), 3u);
  EXPECT_EQ(frame.objectsDrawn, 102);
  const engine::MeshBatch* cubes = nullptr;
  for (const auto* b : frame.batches) {
    if (b->mesh == Primitives::Shared(PrimitiveType::Cube) && b->kind == BatchKind::Lit) cubes = b;
  }
  ASSERT_NE(cubes, nullptr);
  ASSERT_EQ(cubes->instances.size(), 100u);
  float redSum = 0.0f;
  for (const auto& instance : cubes->instances) {
    redSum += instance.color.r;
    EXPECT_NEAR(instance.model(0, 3) * 100.0f, instance.color.r * 100.0f, 1e-3f);
  }
  EXPECT_NEAR(redSum, 49.5f, 1e-3f);
}

// The cube just past the left edge stands 10 m ahead at x = -5.77 - 1.39 = -7.16. The edge of the
// view leans by 30 degrees, so its distance square to that edge is 1.39 * cos 30 = 1.2 m.
TEST_F(RenderQueueTest, DisabledInactiveAndOutOfViewRenderersAreLeftOut) {
  MeshRenderer* disabled = Add(PrimitiveType::Cube, {0, 0, 0});
  disabled->SetEnabled(false);
  MeshRenderer* inactive = Add(PrimitiveType::Cube, {0, 0, 0});
  inactive->gameObject()->SetActive(false);
  Add(PrimitiveType::Cube, {0, 0, -20});   // behind the camera
  Add(PrimitiveType::Cube, {500, 0, 0});   // far to the side
  Add(PrimitiveType::Cube, {0, 0, 2000});  // past the far plane
  // Wholly past the left edge of the view, by 1.2 m: less than a loose bound of its corners
  // (1.5 m) would allow, more than its half-diagonal (0.87 m).
  Add(PrimitiveType::Cube, {-10.0f * std::tan(30.0f * engine::Mathf::Deg2Rad) -
                                1.2f / std::cos(30.0f * engine::Mathf::Deg2Rad),
                            0, 0});
  Add(PrimitiveType::Cube, {0, 0, 0}, Color::green());
  const auto& frame = queue.CollectMain(1.0f);
  EXPECT_EQ(frame.objectsDrawn, 1);
  // The four out of view count as culled; the disabled and the inactive one don't count at all.
  EXPECT_EQ(frame.objectsCulled, 4);
  ASSERT_EQ(frame.batches.size(), 1u);
  EXPECT_TRUE(frame.batches[0]->instances[0].color == Color::green());

  disabled->SetEnabled(true);
  inactive->gameObject()->SetActive(true);
  // The green cube and the two switched back on: changes between frames must show in the next
  // collection.
  EXPECT_EQ(queue.CollectMain(1.0f).objectsDrawn, 3);
  engine::Object::DestroyImmediate(disabled->gameObject());
  // The destroyed object has to be gone from the very next frame.
  EXPECT_EQ(queue.CollectMain(1.0f).objectsDrawn, 2);
}

TEST_F(RenderQueueTest, ChildrenArePlacedThroughTheirParents) {
  MeshRenderer* parent = Add(PrimitiveType::Cube, {1, 0, 0});
  parent->transform()->SetLocalScale({2, 2, 2});
  MeshRenderer* child = Add(PrimitiveType::Sphere, {0, 0, 0});
  // With false the child keeps its local values, so the parent's place and scale act on it.
  child->transform()->SetParent(parent->transform(), false);
  child->transform()->SetLocalPosition({1, 0, 0});
  const auto& frame = queue.CollectMain(1.0f);
  for (const auto* b : frame.batches) {
    if (b->mesh != Primitives::Shared(PrimitiveType::Sphere)) continue;
    const auto& m = b->instances.at(0).model;
    // The parent stands at x = 1 and doubles its child's offset of 1, so the child is at 1 + 2 * 1
    // = 3.
    EXPECT_TRUE(m.MultiplyPoint3x4(Vector3::zero()) == Vector3(3, 0, 0));
    EXPECT_NEAR(m(0, 0), 2.0f, 1e-5f);
  }
}

TEST_F(RenderQueueTest, LightsComeDirectionalFirstThenTheNearestPointLights) {
  GameObject* sun = GameObject::Create("Sun");
  // A light shines along its forward axis; pitched by 90 degrees, +z turns to straight down.
  sun->transform()->SetEulerAngles({90, 0, 0});
  sun->AddComponent<engine::Light>()->intensity = 0.5f;
  for (int i = 0; i < 12; ++i) {
    GameObject* lamp = GameObject::Create("Lamp");
    // The lamps stand at z = 0, 10 and so on to 110, and more are made than the limit allows.
    lamp->transform()->SetPosition({0, 0, static_cast<float>(i * 10)});
    auto* light = lamp->AddComponent<engine::Light>();
    light->type = engine::LightType::Point;
    light->color = Color::red();
  }
  const auto& frame = queue.CollectMain(1.0f);
  ASSERT_EQ(frame.lights.size(), 1u + RenderQueue::kMaxPointLights);
  EXPECT_EQ(frame.lights[0].type, engine::LightType::Directional);
  EXPECT_TRUE(frame.lights[0].vector == Vector3::down());
  EXPECT_TRUE(frame.lights[0].radiance == Color(0.5f, 0.5f, 0.5f));
  for (std::size_t i = 1; i < frame.lights.size(); ++i) {
    EXPECT_EQ(frame.lights[i].type, engine::LightType::Point);
    // The eight nearest lamps reach from z = 0 to 70, so one beyond that would have pushed out a
    // nearer one.
    EXPECT_LE(frame.lights[i].vector.z, 70.0f) << "a far lamp came before a near one";
  }
}

TEST_F(RenderQueueTest, SpritesDrawAfterMeshesAtTheirPictureSizeAroundTheirPivot) {
  auto texture = std::make_shared<engine::Texture2D>(200, 100);
  GameObject* go = GameObject::Create("Sprite");
  auto* sprite = go->AddComponent<engine::SpriteRenderer>();
  // The left half of the picture: 100 of 200 pixels wide gives a texture width of 0.5, and the
  // full height gives 1.
  sprite->sprite = engine::Sprite::Create(texture, {0, 0, 100, 100}, {0, 0}, 50);
  // Added after the sprite yet expected before it, so the order comes from the kind and not from
  // creation.
  Add(PrimitiveType::Cube, {0, 0, 0});
  const auto& frame = queue.CollectMain(1.0f);
  ASSERT_EQ(frame.batches.size(), 2u);
  EXPECT_EQ(frame.batches[1]->kind, BatchKind::Sprite);
  const auto& instance = frame.batches[1]->instances.at(0);
  // 100 pixels at 50 per unit is 2 units, pivot at the bottom-left corner on the object.
  EXPECT_TRUE(instance.model.MultiplyPoint3x4({-0.5f, -0.5f, 0}) == Vector3(0, 0, 0));
  // The quad runs from -0.5 to 0.5, so its upper right corner lands at the full 2 by 2 units from
  // the pivot.
  EXPECT_TRUE(instance.model.MultiplyPoint3x4({0.5f, 0.5f, 0}) == Vector3(2, 2, 0));
  EXPECT_FLOAT_EQ(instance.uvRect[2], 0.5f);
  EXPECT_FLOAT_EQ(instance.uvRect[3], 1.0f);
}

TEST_F(RenderQueueTest, WithoutAMainCameraTheFrameIsEmpty) {
  Add(PrimitiveType::Cube, {0, 0, 0});
  // The camera still exists and is enabled; it is the tag that makes it the main one.
  engine::Camera::main()->gameObject()->SetTag("Untagged");
  const auto& frame = queue.CollectMain(1.0f);
  EXPECT_FALSE(frame.hasCamera);
  EXPECT_TRUE(frame.batches.empty());
}

TEST_F(RenderQueueTest, SolidInstancesComeNearestFirstAndSeeThroughOnesAfterThemFarthestFirst) {
  // Added out of order, so that a queue without sorting would fail.
  for (float z : {5.0f, 1.0f, 3.0f}) Add(PrimitiveType::Cube, {0, 0, z});
  Add(PrimitiveType::Sphere, {0, 0, 2});
  // An alpha of 0.5 makes these see-through. Blending needs what lies behind to be drawn already,
  // hence the opposite order.
  for (float z : {1.0f, 4.0f, 2.0f}) Add(PrimitiveType::Cube, {0, 0, z}, Color(1, 0, 0, 0.5f));
  Add(PrimitiveType::Sphere, {0, 0, 3}, Color(0, 1, 0, 0.5f));
  const auto& frame = queue.CollectMain(1.0f);
  ASSERT_EQ(frame.batches.size(), 4u);
  // Solid cubes (nearest 11 m away) before the solid sphere (12 m), then the see-through sphere
  // (13 m) and cubes (14 m farthest): the see-through batch whose farthest instance is farthest
  // first.
  const std::vector<std::pair<std::shared_ptr<engine::Mesh>, bool>> order = {
      {Primitives::Shared(PrimitiveType::Cube), false},
      {Primitives::Shared(PrimitiveType::Sphere), false},
      {Primitives::Shared(PrimitiveType::Cube), true},
      {Primitives::Shared(PrimitiveType::Sphere), true}};
  for (std::size_t i = 0; i < order.size(); ++i) {
    SCOPED_TRACE(i);
    const engine::MeshBatch& batch = *frame.batches[i];
    EXPECT_EQ(batch.mesh, order[i].first);
    EXPECT_EQ(batch.blended, order[i].second);
    std::vector<float> z;
    for (const auto& instance : batch.instances) z.push_back(instance.model(2, 3));
    // See-through instances run from far to near; turned round, one ascending check serves both
    // kinds.
    if (batch.blended) std::reverse(z.begin(), z.end());
    EXPECT_TRUE(std::is_sorted(z.begin(), z.end())) << "instances out of order";
  }
  EXPECT_EQ(frame.batches[0]->instances.front().model(2, 3), 1.0f);
  EXPECT_EQ(frame.batches[2]->instances.front().model(2, 3), 4.0f);
}

TEST_F(RenderQueueTest, MirroredObjectsAndFarRoundShapesGetBatchesOfTheirOwn) {
  Add(PrimitiveType::Cube, {0, 0, 0});
  // One negative scale turns the winding over, so back-face culling has to be switched for it and
  // it can't share a batch with the plain cube. Two negative scales cancel out, as in a half turn,
  // and that cube stays with the plain one.
  Add(PrimitiveType::Cube, {1, 0, 0})->transform()->SetLocalScale({-1, 1, 1});
  Add(PrimitiveType::Cube, {2, 0, 0})->transform()->SetLocalScale({-1, -1, 1});
  Add(PrimitiveType::Sphere, {0, 1, 0});
  Add(PrimitiveType::Sphere, {0, 0, 600});  // 610 m away: well under 24 pixels across
  const auto sphere = Primitives::Shared(PrimitiveType::Sphere);
  // Reads the frame last collected, so CollectMain has to run before it; 0 means there is no such
  // batch.
  auto count = [&](const std::shared_ptr<engine::Mesh>& mesh, bool mirrored) {
    for (const auto* b : queue.frame().batches) {
      if (b->mesh == mesh && b->mirrored == mirrored) return static_cast<int>(b->instances.size());
    }
    return 0;
  };
  // Without a picture size every shape is drawn in full.
  (void)queue.CollectMain(1.0f);
  EXPECT_EQ(count(Primitives::Shared(PrimitiveType::Cube), false), 2) << "turned over twice";
  EXPECT_EQ(count(Primitives::Shared(PrimitiveType::Cube), true), 1);
  EXPECT_EQ(count(sphere, false), 2);
  // With a height in pixels the size on screen can be worked out. At 10 m the view is about 11.5 m
  // high, so the near sphere covers some 62 of 720 pixels and stays full; at 610 m it is about 1
  // pixel.
  queue.SetPictureHeight(720);
  (void)queue.CollectMain(1.0f);
  EXPECT_EQ(count(sphere, false), 1);
  // The coarse shape is a mesh of its own, so the far sphere leaves the full one's batch.
  EXPECT_EQ(count(sphere->coarse, false), 1);
}
