// The scripted player in the generated city, as a person would play it: a policeman it can neither
// walk to nor shoot (on a roof) is the nearest enemy, another stands on the street further off.
// It leaves the one it cannot get at within a few seconds and shoots the other, and does not
// come back to the first while it stays left.
#include <gtest/gtest.h>

#include <limits>

#include "engine/core/game_object.hpp"
#include "engine/data/scene_manager.hpp"
#include "engine/io/player_prefs.hpp"
#include "engine/navigation/nav_mesh_scenes.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/rigidbody.hpp"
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
    go->SetActive(true);
    return health;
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

}  // namespace
