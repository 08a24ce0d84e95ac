// Kit test fixture: a fresh engine on the virtual clock, the UI laid out on a 1280 x 720 screen,
// no fingers down, and builders for the scenery the kits are driven on.
#pragma once

#include <string>

#include "engine/core/game_object.hpp"
#include "engine/core/time.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/rect_transform.hpp"
#include "tests/engine/engine_fixture.hpp"

namespace kitstest {

class KitsTest : public enginetest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::EventSystem::SetScreen(engine::PixelSize{1280, 720});
  }

  // Frames until `s` more seconds of game time have passed.
  static void Seconds(double s) {
    const double until = engine::Time::time() + s - 1e-6;
    while (engine::Time::time() < until) Frames(1);
  }
  // A canvas drawn 1:1 on the 1280 x 720 screen.
  static engine::GameObject* Canvas() {
    auto* go = engine::GameObject::Create("Canvas");
    go->AddComponent<engine::Canvas>();
    return go;
  }
  // A widget of `size` canvas units whose centre is `centre` from the screen's bottom-left.
  static engine::GameObject* Widget(engine::GameObject* canvas, const std::string& name,
                                    engine::Vector2 centre, engine::Vector2 size) {
    auto* go = engine::GameObject::Create(name);
    go->transform()->SetParent(canvas->transform(), false);
    auto* rt = go->AddComponent<engine::RectTransform>();
    rt->anchorMin = rt->anchorMax = {0.f, 0.f};
    rt->sizeDelta = size;
    rt->anchoredPosition = centre;
    return go;
  }
  static engine::BoxCollider* StaticBox(
      const std::string& name, engine::Vector3 position, engine::Vector3 size,
      engine::Quaternion rotation = engine::Quaternion::identity()) {
    auto* go = engine::GameObject::Create(name);
    go->transform()->SetPositionAndRotation(position, rotation);
    auto* box = go->AddComponent<engine::BoxCollider>();
    box->size = size;
    return box;
  }
  // A 400 x 1 x 400 slab whose top is at y = 0.
  static engine::BoxCollider* Ground() { return StaticBox("Ground", {0, -0.5f, 0}, {400, 1, 400}); }
};

}  // namespace kitstest
