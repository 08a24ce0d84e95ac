#include "engine/render/screen_marks.hpp"

#include <gtest/gtest.h>

#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/data/scene_manager.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "tests/engine/scene_fixture.hpp"

namespace {

using engine::GameObject;
using engine::ScreenMark;

// A camera at the origin looking along +z with a 90 degree view: at distance d a point x to the
// side lands 300 x / d pixels right of the centre of an 800 x 600 picture.
class ScreenMarks : public enginetest::SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    UseScenes({{"S", R"({"objects": [
      {"name": "Cam", "tag": "MainCamera", "components": [
        {"type": "Camera", "fields": {"fieldOfView": 90}}]},
      {"name": "Enemy", "tag": "RobotAI", "transform": {"position": [0, 0, 10]}, "children": [
        {"name": "Model", "tag": "RobotAI", "children": [
          {"name": "Body", "transform": {"scale": [2, 4, 2]}, "components": [
            {"type": "MeshFilter", "fields": {"mesh": "Cube"}}, {"type": "MeshRenderer"}]},
          {"name": "Hat", "transform": {"position": [0, 2.5, 0]}, "components": [
            {"type": "MeshFilter", "fields": {"mesh": "Cube"}},
            {"type": "MeshRenderer", "enabled": false}]}]}]},
      {"name": "Behind", "tag": "PoliceMan", "transform": {"position": [0, 0, -10]}, "components": [
        {"type": "MeshFilter", "fields": {"mesh": "Cube"}}, {"type": "MeshRenderer"}]},
      {"name": "Car", "tag": "TrafficCar", "transform": {"position": [3, 0, 10]}, "components": [
        {"type": "MeshFilter", "fields": {"mesh": "Cube"}}, {"type": "MeshRenderer"}]}
    ]})"}});
    engine::SceneManager::LoadNow("S");
  }
};

TEST_F(ScreenMarks, ATaggedObjectAndItsTaggedModelAreOneBoxOfTheirDrawnMeshes) {
  ASSERT_NE(engine::Camera::main(), nullptr);
  const std::vector<ScreenMark> marks =
      engine::MarkTagged({"RobotAI", "PoliceMan"}, *engine::Camera::main(), 800, 600);
  ASSERT_EQ(marks.size(), 2u);
  const ScreenMark& enemy = marks[0].name == "Enemy" ? marks[0] : marks[1];
  const ScreenMark& behind = marks[0].name == "Enemy" ? marks[1] : marks[0];
  EXPECT_EQ(enemy.tag, "RobotAI");
  EXPECT_FLOAT_EQ(enemy.depth, 9.0f);  // the body's front face
  // The body (2 x 4, front face at 9 m) spans 300 / 9 pixels to each side of the centre and
  // 600 / 9 up and down, rounded outwards; the disabled hat adds nothing.
  EXPECT_EQ(enemy.x0, 400 - 34);
  EXPECT_EQ(enemy.x1, 400 + 34);
  EXPECT_EQ(enemy.y0, 300 - 67);
  EXPECT_EQ(enemy.y1, 300 + 67);
  EXPECT_FALSE(behind.visible()) << "behind the camera";
  EXPECT_EQ(behind.area(), 0);

  // Off to the side, the box is clipped at the picture's edge.
  GameObject::Find("Enemy")->transform()->SetPosition({12, 0, 10});
  const ScreenMark moved = engine::MarkTagged({"RobotAI"}, *engine::Camera::main(), 800, 600)[0];
  EXPECT_EQ(moved.x1, 800);
  EXPECT_GT(moved.x0, 400 + 34);
  EXPECT_TRUE(moved.visible());
}

TEST_F(ScreenMarks, HiddenTaggedTurnsTheirRenderersOffForItsScopeOnly) {
  auto* body = GameObject::Find("Enemy/Model/Body")->GetComponent<engine::MeshRenderer>();
  auto* hat = GameObject::Find("Enemy/Model/Hat")->GetComponent<engine::MeshRenderer>();
  auto* car = GameObject::Find("Car")->GetComponent<engine::MeshRenderer>();
  {
    engine::HiddenTagged hidden({"RobotAI"});
    EXPECT_FALSE(body->enabled());
    EXPECT_TRUE(car->enabled());
  }
  EXPECT_TRUE(body->enabled());
  EXPECT_FALSE(hat->enabled()) << "what was off before stays off";
  EXPECT_TRUE(car->enabled());
}

}  // namespace
