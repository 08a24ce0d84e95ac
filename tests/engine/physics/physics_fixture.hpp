// Physics test fixture: a fresh engine with physics at its start-up settings, and builders for
// the scenery and bodies the tests drop on it.
#pragma once

#include <string>

#include "engine/core/game_object.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/rigidbody.hpp"
#include "tests/engine/engine_fixture.hpp"

namespace enginetest {

class PhysicsTest : public EngineTest {
 protected:
  // A static box: `size` across, centred at `position`.
  static engine::BoxCollider* StaticBox(
      const std::string& name, engine::Vector3 position, engine::Vector3 size,
      engine::Quaternion rotation = engine::Quaternion::identity()) {
    auto* go = engine::GameObject::Create(name);
    go->transform()->SetPositionAndRotation(position, rotation);
    auto* box = go->AddComponent<engine::BoxCollider>();
    box->size = size;
    return box;
  }
  // Ground: a 100 x 1 x 100 slab whose top is at y = 0.
  static engine::BoxCollider* Ground() { return StaticBox("Ground", {0, -0.5f, 0}, {100, 1, 100}); }
  // A 1 m dynamic cube.
  static engine::Rigidbody* Cube(const std::string& name, engine::Vector3 position,
                                 float mass = 1.0f) {
    auto* go = engine::GameObject::Create(name);
    go->transform()->SetPosition(position);
    go->AddComponent<engine::BoxCollider>();
    auto* body = go->AddComponent<engine::Rigidbody>();
    body->mass = mass;
    return body;
  }
};

}  // namespace enginetest
