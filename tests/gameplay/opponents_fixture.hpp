// Opponents test fixture: a fresh engine and gameplay state on the virtual clock, a flat yard
// with physics ground and a navigation mesh, the game's templates, and hand-made player bodies
// (a robot body and a car, each tagged "Player" with its health) for the opponents to chase.
#pragma once

#include <string>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/object.hpp"
#include "engine/data/templates.hpp"
#include "engine/navigation/nav_mesh.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "gameplay/damage/damage_manager.hpp"
#include "gameplay/player/my_third_person_character.hpp"
#include "tests/kits/kits_fixture.hpp"

namespace opponentstest {

using engine::GameObject;
using engine::Vector3;

inline const std::string kTemplates = std::string(ROBOCITY_SOURCE_DIR) + "/assets/templates";

class OpponentsTest : public kitstest::KitsTest {
 protected:
  void SetUp() override {
    KitsTest::SetUp();
    engine::Templates::SetFolder(kTemplates);
    Ground();
    engine::NavMeshGeometry yard;
    yard.AddBox({0, -0.5f, 0}, {120, 0.5f, 120});
    engine::NavMeshBuildSettings coarse;
    coarse.cellSize = 0.5f;
    engine::NavMesh::SetActive(engine::NavMesh::Build(yard, coarse));
  }

  // The player's robot body: what enemy gunners shoot at.
  static GameObject* PlayerRobot(Vector3 at) {
    auto* go = GameObject::Create("PlayerRobot");
    go->SetTag("Player");
    go->SetLayer(8);
    go->transform()->SetPosition(at);
    auto* capsule = go->AddComponent<engine::CapsuleCollider>();
    capsule->center = {0, 1, 0};
    go->AddComponent<engine::Rigidbody>()->isKinematic = true;
    go->AddComponent<gameplay::DamageManager>()->HP = 100000;
    go->AddComponent<gameplay::MyThirdPersonCharacter>();
    return go;
  }
  // The player as a car: chased, never shot at.
  static GameObject* PlayerCar(Vector3 at) {
    auto* go = GameObject::Create("PlayerCar");
    go->SetTag("Player");
    go->SetLayer(8);
    go->transform()->SetPosition(at);
    go->AddComponent<engine::BoxCollider>()->size = {2, 1.5f, 4};
    go->AddComponent<engine::Rigidbody>()->isKinematic = true;
    go->AddComponent<gameplay::DamageManager>()->HP = 100000;
    return go;
  }
  static engine::Transform* Point(const std::string& name, Vector3 at) {
    auto* go = GameObject::Create(name);
    go->transform()->SetPosition(at);
    return go->transform();
  }
  static GameObject* Prototype(const std::string& name) {
    return engine::Templates::Prototype(name);
  }
  template <class T>
  static std::vector<T*> All() {
    return engine::Object::FindObjectsOfType<T>();
  }
  // Frames until `done` holds or `limit` seconds have passed; whether it held.
  template <class Pred>
  static bool Until(Pred done, double limit) {
    for (int frames = static_cast<int>(limit * 60.0); !done(); --frames) {
      if (frames <= 0) return false;
      Frames(1);
    }
    return true;
  }
};

}  // namespace opponentstest
