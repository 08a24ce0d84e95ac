/*
 * Tests the matrices, cameras and lights that rendering works from, without drawing anything. The
 * matrix test checks the mathematics by itself, and the camera tests then use points whose place
 * on the screen can be worked out by hand. Others load scenes from JSON and look at the components
 * that come out, including the error for an unknown mesh name. The choice of the main camera and
 * of the ambient light depends on which components are enabled at that moment.
 */
#include <gtest/gtest.h>

#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/data/data_error.hpp"
#include "engine/data/scene_manager.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/light.hpp"
#include "engine/render/mesh_filter.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/primitives.hpp"
#include "tests/engine/scene_fixture.hpp"

using engine::Camera;
using engine::Color;
using engine::GameObject;
using engine::Light;
using engine::LightType;
using engine::Matrix4x4;
using engine::Quaternion;
using engine::Vector3;

namespace {

class RenderComponents : public enginetest::SceneTest {
 protected:
  // The position is set before LookAt, since the direction is taken from where the object stands.
  Camera* MakeCamera(const char* name, Vector3 at, Vector3 lookAt, const char* tag = "MainCamera") {
    GameObject* go = GameObject::Create(name);
    go->SetTag(tag);
    go->transform()->SetPosition(at);
    go->transform()->LookAt(lookAt);
    return go->AddComponent<Camera>();
  }
};

}  // namespace

TEST(Matrix4x4Math, TrsInverseAndPerspectiveAgreeWithTheirDefinitions) {
  const Quaternion q = Quaternion::Euler(10, 70, -30);
  const Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, q, {2, 3, 4});
  const Vector3 p(0.3f, -1.2f, 2.0f);
  // Spells out the order inside TRS: scale first, then rotate, then move. The uneven scale makes a
  // swapped order give another point.
  EXPECT_TRUE(m.MultiplyPoint3x4(p) == q * Vector3::Scale(p, {2, 3, 4}) + Vector3(1, 2, 3));
  EXPECT_TRUE(m.inverse().MultiplyPoint3x4(m.MultiplyPoint3x4(p)) == p);
  const Matrix4x4 id = m * m.inverse();
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(id(r, c), r == c ? 1.0f : 0.0f, 1e-5f);
  }
  // The near plane maps to depth -1 and the far plane to +1; a point at the top edge of a 90
  // degree view maps to y = 1.
  const Matrix4x4 proj = Matrix4x4::Perspective(90, 2.0f, 1.0f, 100.0f);
  EXPECT_NEAR(proj.MultiplyPoint({0, 0, -1}).z, -1.0f, 1e-5f);
  EXPECT_NEAR(proj.MultiplyPoint({0, 0, -100}).z, 1.0f, 1e-4f);
  // The view looks along -z. At 5 ahead, half of a 90 degree view is 5 high, so a height of 5 is
  // the top edge. With an aspect of 2 the half width is 10, which the next check uses.
  EXPECT_NEAR(proj.MultiplyPoint({0, 5, -5}).y, 1.0f, 1e-5f);
  EXPECT_NEAR(proj.MultiplyPoint({10, 0, -5}).x, 1.0f, 1e-5f);
}

TEST_F(RenderComponents, CameraProjectsWhatItLooksAtToTheCentreAndTheFieldOfViewToTheEdges) {
  Camera* camera = MakeCamera("Cam", {5, 1, -10}, {5, 1, 0});
  camera->fieldOfView = 90.0f;
  // The camera stands at z = -10 and looks along +z. A point on its axis falls on the middle of
  // 1280 x 720, and z is the distance ahead, here 10.
  const Vector3 centre = camera->WorldToScreenPoint({5, 1, 0}, 1280, 720);
  EXPECT_NEAR(centre.x, 640.0f, 1e-3f);
  EXPECT_NEAR(centre.y, 360.0f, 1e-3f);
  EXPECT_NEAR(centre.z, 10.0f, 1e-4f);
  // 45 degrees up from the axis is the top edge; right along +x is screen right.
  const Vector3 top = camera->WorldToScreenPoint({5, 11, 0}, 1280, 720);
  // The point is 10 up at 10 ahead. It lands on 720 and not on 0, so screen y counts upward from
  // the bottom.
  EXPECT_NEAR(top.y, 720.0f, 1e-2f);
  EXPECT_GT(camera->WorldToScreenPoint({6, 1, 0}, 1280, 720).x, 640.0f);
  EXPECT_LT(camera->WorldToScreenPoint({5, 1, -20}, 1280, 720).z, 0.0f) << "behind the camera";
  // Turning the camera turns the view: looking along +x, a point at +x is in the centre.
  camera->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
  // Viewport coordinates run from 0 to 1, so the middle is 0.5. The point lies 10 ahead along the
  // new direction.
  const Vector3 side = camera->WorldToViewportPoint({15, 1, -10}, 1.0f);
  EXPECT_NEAR(side.x, 0.5f, 1e-4f);
  EXPECT_NEAR(side.y, 0.5f, 1e-4f);
}

TEST_F(RenderComponents, MainCameraIsTheEnabledOneTaggedMainCameraWithTheHighestDepth) {
  EXPECT_EQ(Camera::main(), nullptr);
  Camera* untagged = MakeCamera("Other", {}, {0, 0, 1}, "Untagged");
  // The greatest depth of the three, to show that the tag is asked for first and depth only
  // decides between tagged cameras.
  untagged->depth = 10;
  EXPECT_EQ(Camera::main(), nullptr);
  Camera* first = MakeCamera("First", {}, {0, 0, 1});
  Camera* second = MakeCamera("Second", {}, {0, 0, 1});
  second->depth = 1;
  EXPECT_EQ(Camera::main(), second);
  // Switching off the component and switching off the object are tried one after the other; both
  // must take a camera out of the choice at once, with no frame in between.
  second->SetEnabled(false);
  EXPECT_EQ(Camera::main(), first);
  first->gameObject()->SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
  first->gameObject()->SetActive(true);
  // After the object has been active again, so the missing main camera is due to the destruction
  // and not to the earlier switch.
  engine::Object::DestroyImmediate(first->gameObject());
  EXPECT_EQ(Camera::main(), nullptr);
  EXPECT_EQ(Camera::allCameras().size(), 1u) << "only the untagged camera is still on";
}

TEST_F(RenderComponents, SceneDataSetsCameraLightAndRendererFields) {
  UseScenes({{"S", R"({"objects": [
    {"name": "Cam", "tag": "MainCamera", "components": [
      {"type": "Camera", "fields": {"fieldOfView": 40, "backgroundColor": [0, 0, 0, 1]}}]},
    {"name": "Sun", "components": [
      {"type": "Light", "fields": {"color": [1, 0.5, 0.25], "intensity": 2,
                                   "ambient": [0.1, 0.1, 0.3]}}]},
    {"name": "Lamp", "components": [
      {"type": "Light", "enabled": false, "fields": {"type": "Point", "range": 4}}]},
    {"name": "Box", "components": [
      {"type": "MeshFilter", "fields": {"mesh": "Capsule"}},
      {"type": "MeshRenderer", "fields": {"color": [1, 0, 0, 1], "lit": false}}]}
  ]})"}});
  engine::SceneManager::LoadNow("S");
  ASSERT_NE(Camera::main(), nullptr);
  EXPECT_EQ(Camera::main()->fieldOfView, 40.0f);
  auto* sun = GameObject::Find("Sun")->GetComponent<Light>();
  // The sun's data names no type, so this checks the default.
  EXPECT_EQ(sun->type, LightType::Directional);
  // Radiance is colour times intensity: (1, 0.5, 0.25) * 2 = (2, 1, 0.5).
  EXPECT_TRUE(sun->radiance() == Color(2, 1, 0.5f));
  EXPECT_TRUE(sun->direction() == Vector3::forward());
  auto* lamp = GameObject::Find("Lamp")->GetComponent<Light>();
  // The lamp is disabled, yet its fields must have been read; it is merely absent from the live
  // lights.
  EXPECT_EQ(lamp->type, LightType::Point);
  EXPECT_EQ(lamp->range, 4.0f);
  ASSERT_EQ(Light::Live().size(), 1u) << "a disabled light does not shine";
  EXPECT_TRUE(Light::SceneAmbient() == Color(0.1f, 0.1f, 0.3f));
  // The scene's ambient comes from the sun, so without a live light it falls back to the default.
  sun->SetEnabled(false);
  EXPECT_TRUE(Light::SceneAmbient() == Light::kDefaultAmbient);
  auto* box = GameObject::Find("Box");
  // The pointers are compared, not the contents: the name must lead to the shared mesh and not to
  // a new one of the same shape.
  EXPECT_EQ(box->GetComponent<engine::MeshFilter>()->mesh.get(),
            engine::Primitives::Shared(engine::PrimitiveType::Capsule).get());
  EXPECT_FALSE(box->GetComponent<engine::MeshRenderer>()->lit);
}

TEST_F(RenderComponents, AnUnknownPrimitiveIsRefusedWithTheNamesThatExist) {
  UseScenes({{"S", R"({"objects": [{"name": "A", "components": [
      {"type": "MeshFilter", "fields": {"mesh": "Teapot"}}]}]})"}});
  // Caught by hand, because the message itself is checked: it must name the wrong word and also
  // list valid ones, of which "Cylinder" stands as a sample.
  try {
    engine::SceneManager::LoadNow("S");
    FAIL() << "loaded";
  } catch (const engine::DataError& e) {
    EXPECT_NE(std::string(e.what()).find("Teapot"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("Cylinder"), std::string::npos) << e.what();
  }
}
