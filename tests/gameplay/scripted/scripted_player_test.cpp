// The scripted player in the generated city, as a person would play it: a policeman it can neither
// walk to nor shoot (on a roof) is the nearest enemy, another stands on the street further off.
// It leaves the one it cannot get at within a few seconds and shoots the other, and does not
// come back to the first while it stays left. Sighted, it knows only what the camera shows: a
// policeman behind a building or behind the camera is no target until he comes into view.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <optional>

#include "engine/core/game_object.hpp"
#include "engine/data/scene_manager.hpp"
#include "engine/io/player_prefs.hpp"
#include "engine/navigation/nav_mesh_scenes.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/mesh_filter.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/primitives.hpp"
#include "gameplay/damage/damage_manager.hpp"
#include "gameplay/player/transformation.hpp"
#include "gameplay/scripted/scripted_player.hpp"
#include "tests/gameplay/city_run.hpp"
#include "tests/gameplay/gameplay_fixture.hpp"

namespace {

using engine::GameObject;
using engine::Vector3;

class ScriptedPlayerCity : public gameplaytest::GameplayTest {
 protected:
  void SetUp() override {
    GameplayTest::SetUp();
    engine::NavMeshScenes::Enable();
  }

  // Frames until `done` holds, for at most `seconds` of game time.
  template <class Done>
  static bool RunUntil(Done done, double seconds) {
    const double end = engine::Time::time() + seconds;
    while (!done()) {
      if (engine::Time::time() >= end) return false;
      engine::Engine::Step();
    }
    return true;
  }

  // A policeman as the player's shots and target choice see it: tagged, with a body and health.
  static gameplay::DamageManager* Policeman(const std::string& name, Vector3 at) {
    auto* go = Sleeping(name);
    go->SetTag("PoliceMan");
    go->transform()->SetPosition(at);
    auto* body = go->AddComponent<engine::CapsuleCollider>();
    body->center = {0, 1, 0};
    go->AddComponent<engine::Rigidbody>()->isKinematic = true;
    auto* health = go->AddComponent<gameplay::DamageManager>();
    health->HP = 1000;
    // Drawn, as the screen shows him.
    auto* look = GameObject::Create(name + "Body");
    look->transform()->SetParent(go->transform(), false);
    look->transform()->SetLocalPosition({0, 1, 0});
    look->transform()->SetLocalScale({0.8f, 2.0f, 0.8f});
    look->AddComponent<engine::MeshFilter>()->mesh =
        engine::Primitives::Shared(engine::PrimitiveType::Cube);
    look->AddComponent<engine::MeshRenderer>();
    go->SetActive(true);
    return health;
  }
  // The city's building nearest to `from`, as its box collider.
  static engine::BoxCollider* NearestBuilding(Vector3 from) {
    engine::BoxCollider* best = nullptr;
    float nearest = std::numeric_limits<float>::max();
    for (auto* box : engine::Object::FindObjectsOfType<engine::BoxCollider>()) {
      if (box->gameObject()->name().rfind("Building", 0) != 0) continue;
      const float away = (box->transform()->position() - from).magnitude();
      if (away < nearest) {
        nearest = away;
        best = box;
      }
    }
    return best;
  }
};

TEST_F(ScriptedPlayerCity, LeavesAnEnemyItCannotGetAtAndFightsTheNextOne) {
  engine::PlayerPrefs::SetInt("FreeMode", 1);  // no clock, and the spawners wait a minute
  Load("Gameplay");
  RealSeconds(0.6);
  citytest::KeepPlaying();
  GameObject* robot = engine::Object::FindObjectOfType<gameplay::Transformation>()->Robot.Get();
  ASSERT_NE(robot, nullptr);
  const Vector3 start = robot->transform()->position();

  // The roof nearest the robot, the middle of it, where the building hides the policeman from
  // the street.
  Vector3 roof;
  float nearest = std::numeric_limits<float>::max();
  for (auto* box : engine::Object::FindObjectsOfType<engine::BoxCollider>()) {
    const GameObject* building = box->gameObject();
    if (building->name().rfind("Building", 0) != 0) continue;
    const Vector3 centre = building->transform()->position();
    const Vector3 top =
        centre + Vector3(0, box->size.y * building->transform()->lossyScale().y * 0.5f, 0);
    const float away = (top - start).magnitude();
    if (away < nearest) {
      nearest = away;
      roof = top;
    }
  }
  ASSERT_LT(nearest, 40.0f);
  gameplay::DamageManager* onRoof = Policeman("RoofPoliceman", roof);
  // On the street the robot stands on, further off than the roof, within the range where enemies
  // come first.
  gameplay::DamageManager* onStreet =
      Policeman("StreetPoliceman", start + Vector3(0, 0, nearest + 5.0f));

  auto* player = GameObject::Create("ScriptedPlayer")->AddComponent<gameplay::ScriptedPlayer>();
  Frames(2);
  EXPECT_EQ(player->target(), onRoof->gameObject());
  ASSERT_TRUE(RunUntil([&] { return player->GivenUpOn(*onRoof->gameObject()); }, 12.0));
  EXPECT_TRUE(log->Contains("ScriptedPlayer: leaves RoofPoliceman for now (no way to it)"));
  ASSERT_TRUE(RunUntil([&] { return player->target() == onStreet->gameObject(); }, 2.0));
  EXPECT_TRUE(RunUntil([&] { return onStreet->hp < 1000; }, 20.0));
  EXPECT_EQ(onRoof->hp, 1000);
  EXPECT_TRUE(player->GivenUpOn(*onRoof->gameObject()));
}

TEST_F(ScriptedPlayerCity, SightedItIgnoresWhatTheScreenDoesNotShowUntilItComesIntoView) {
  engine::PlayerPrefs::SetInt("FreeMode", 1);
  Load("Gameplay");
  RealSeconds(0.6);
  citytest::KeepPlaying();
  GameObject* robot = engine::Object::FindObjectOfType<gameplay::Transformation>()->Robot.Get();
  ASSERT_NE(robot, nullptr);
  const engine::Transform* eye = engine::Camera::main()->transform();
  const Vector3 start = robot->transform()->position();
  const Vector3 ahead = Vector3{eye->forward().x, 0, eye->forward().z}.normalized();

  // One inside the camera's view but on the far side of a building it looks at, one behind the
  // camera.
  std::optional<Vector3> hiddenAt;
  for (float turn : {0.0f, -10.0f, 10.0f, -20.0f, 20.0f}) {
    const Vector3 look = engine::Quaternion::AngleAxis(turn, Vector3::up()) * ahead;
    for (const engine::RaycastHit& hit :
         engine::Physics::RaycastAll(eye->position(), look, 150.0f)) {
      const GameObject* building = hit.collider->gameObject();
      if (building->name().rfind("Building", 0) != 0) continue;
      const auto* box = static_cast<const engine::BoxCollider*>(hit.collider);
      const float depth = std::max(box->size.x * building->transform()->lossyScale().x,
                                   box->size.z * building->transform()->lossyScale().z);
      // Through the building: past where the ray leaves it, at street level.
      hiddenAt = Vector3{hit.point.x, 0.2f, hit.point.z} + look * (depth + 1.0f);
      break;
    }
    if (hiddenAt) break;
  }
  ASSERT_TRUE(hiddenAt.has_value()) << "no building straight ahead of the camera";
  gameplay::DamageManager* hidden = Policeman("HiddenPoliceman", *hiddenAt);
  gameplay::DamageManager* behind = Policeman("BehindPoliceman", start - ahead * 12.0f);

  auto* player = GameObject::Create("ScriptedPlayer")->AddComponent<gameplay::ScriptedPlayer>();
  player->sighted = true;
  // Hold the view still: the sweep of a searching player is not what this looks at.
  RunUntil([] { return false; }, 1.0);
  const auto known = [&](gameplay::DamageManager* h) { return player->Noticed(*h->gameObject()); };
  EXPECT_FALSE(known(hidden));
  EXPECT_FALSE(known(behind));
  EXPECT_NE(player->target(), hidden->gameObject());
  EXPECT_NE(player->target(), behind->gameObject());

  // Stepped out into the open in front of the camera: noticed a reaction time later, not at once.
  behind->transform()->SetPosition(start + ahead * 10.0f);
  engine::Engine::Step();
  engine::Engine::Step();
  EXPECT_FALSE(known(behind));
  EXPECT_TRUE(RunUntil([&] { return known(behind); }, 1.0));
  EXPECT_TRUE(RunUntil([&] { return player->target() == behind->gameObject(); }, 1.5));
  EXPECT_FALSE(known(hidden));
}

}  // namespace
